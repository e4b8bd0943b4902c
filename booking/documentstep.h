#pragma once

#include "bookingstate.h"
#include "concertrows.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUndoCommand>
#include <QVector>

#include <array>
#include <memory>

class ConcertDocument;

// One seat before and after a step.
struct SeatEdit
{
    int seat = 0;
    qint32 visitorBefore = 0, visitorAfter = 0;
    float priceBefore = 0, priceAfter = 0;
};

// One seat's admission before and after a step: when it was admitted, in
// ms since the epoch, 0 = not admitted.
struct SeatAdmission
{
    int seat = 0;
    qint32 visitor = 0;
    qint64 before = 0, after = 0;
};

// The whole concert around a reading (or a restore): the bookings are
// implicitly shared with the states before and after, so only what the
// reading changed takes memory of its own.
struct WholeConcert
{
    BookingState state;
    QString fileName;
    QByteArray savedFingerprint;
    QHash<QString, QByteArray> knownFiles;
    QString fileConcertId; // the identity the concert's file holds
};

// What one step changed, enough to take it back and to do it again.
struct StepRecord
{
    enum Kind { SeatEdits, Field, Title, Insert, Remove, Order, Variant, Prices, Whole, Admission, Sale };
    enum TextField { Name, Place, Remark };

    explicit StepRecord(Kind k)
        : kind(k)
    {
    }

    Kind kind;
    int currentBefore = 0, currentAfter = 0;
    QVector<SeatEdit> seatEdits;                 // SeatEdits, Prices, Remove (the freed seats)
    int index = 0;                               // Field, Insert, Remove: the visitor; Title: 1 or 2
    int field = 0;                               // Field: TextField
    QString textBefore, textAfter;               // Field, Title
    Visitor visitor;                             // Insert, Remove
    QVector<int> order;                          // Order: the old index of each new place
    DoorSale sale;                               // Sale: with the visitor (index) and its seats (seatEdits, admissions)
    int variantBefore = 0, variantAfter = 0;     // Variant
    int category = 0;                            // Prices
    double priceBefore = 0, priceAfter = 0;      // Prices
    std::shared_ptr<const WholeConcert> before, after; // Whole
    QVector<SeatAdmission> admissions;           // Admission, Sale
    QString code;                                // Admission, Sale: the ticket's code
    // A shared concert's step: the rows it changed there. Undo and redo put
    // them back when they are still as this desk left them.
    std::shared_ptr<RowChange> rows;
    int mergeKey = -1;                           // Field and Title: typing in one field is one step
    int editSession = 0;

    // The memory the step holds, roughly but never below it.
    qint64 bytes() const;
};

// The undo stack's command for one step; the record may outlive it when the
// stack is rebuilt without its oldest steps.
class DocumentStep : public QUndoCommand
{
public:
    DocumentStep(ConcertDocument *document, const QString &text, std::shared_ptr<StepRecord> record, bool done);
    ~DocumentStep() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    const std::shared_ptr<StepRecord> &record() const { return m_record; }

private:
    ConcertDocument *m_document;
    std::shared_ptr<StepRecord> m_record;
    qint64 m_counted = 0; // what this command added to the document's count
    bool m_done;          // pushed after the change was made
};
