#pragma once

#include "concertrows.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class ConcertCommand;
class ConcertDocument;
class SharedConcert;

// The document's side of a concert shared by several desks. Nothing waits
// for the database: each step is done here at once and handed over; it is
// pending until the database confirms it, and taken back with the reason
// when the database refuses it (and with it every step after it). What the
// database holds, and every other desk's change, comes in as rows.
class SharedSession : public QObject
{
    Q_OBJECT
public:
    explicit SharedSession(ConcertDocument &document);

    bool isOpen() const { return m_shared != nullptr; }
    SharedConcert *concert() const { return m_shared; }
    // From now on the concert lives in shared, which holds rows now.
    void open(SharedConcert *shared, const ConcertRows &rows);
    void close();
    // Asks for the concert as the database holds it now.
    bool refresh();
    bool hasPendingSteps() const { return !m_pending.isEmpty(); }

    // Hands the rows the step just done here changed to the database: what
    // undo puts back. Null when it changed no row.
    std::shared_ptr<const RowChange> submitStep();
    // Undoes or redoes a step of this desk, while its rows are still as the
    // step left them; false and notice() when not.
    bool applyStep(const ConcertCommand &command, bool forward);
    // Visitor numbers no desk has given.
    bool takeNumbers(int count, QVector<qint32> *numbers, QString *error);
    // The step just handed over lies at undoIndex on the undo stack: one
    // below where it was handed over when it merged into the step before.
    void stepPlaced(int undoIndex);
    // The undo stack was built anew without its oldest drop steps.
    void undoTrimmed(int drop);

private:
    struct Pending
    {
        quint64 ticket = 0;
        RowChange change;
        QString stepName; // undo or redo: "Rückgängig", "Wiederholen"
        int undoIndex = 0; // refused, the undo stack keeps the steps below it
    };

    void submit(const RowChange &change, const QString &stepName);
    void committed(quint64 ticket);
    void refused(quint64 ticket, const RowConflict &conflict, const QString &error);
    void loaded(const ConcertRows &rows, bool elsewhere);
    void loadFailed(const QString &error);
    // Shows the rows: the document's state becomes them.
    // sayGone: whether a current visitor no longer there was deleted at
    // another desk, and is said to be.
    void adopt(const ConcertRows &rows, qint32 currentNumber, bool elsewhere, bool ownStep = false,
               bool sayGone = true);
    QString conflictSubject(const RowConflict &conflict) const;
    void sayRefusal(const QString &text);
    void sayConflict(const ConcertRows &fresh);

    ConcertDocument &m_doc;
    SharedConcert *m_shared = nullptr;
    ConcertRows m_confirmed; // as the database holds it, as far as this desk knows
    ConcertRows m_expected;  // the same with every pending step
    QVector<Pending> m_pending;
    // A conflict said once the database's rows are read again.
    bool m_conflictUnsaid = false;
    RowConflict m_conflict;
    QString m_conflictStep;
};
