#pragma once

#include "bookingstate.h"
#include "concertrows.h"
#include "documentchange.h"
#include "seatchanges.h"

#include <QUndoCommand>

#include <memory>

class ConcertDocument;

// One step of the concert on the undo stack. Each kind of change is a class
// of its own that does and undoes itself on the document's state, says what
// it touched and what memory it holds, and what it must write before it
// counts. The document pushes it; the stack's first redo() does it.
class ConcertCommand : public QUndoCommand
{
public:
    ConcertCommand(ConcertDocument *document, const QString &text);
    ~ConcertCommand() override;

    void undo() final;
    void redo() final;

    // What the step touched: the same done, undone or redone.
    virtual DocumentChange change() const = 0;
    // The memory the step holds, roughly but never below it.
    virtual qint64 bytes() const;
    // The same step, for the stack rebuilt without its oldest steps.
    virtual ConcertCommand *clone() const = 0;
    // Writes what must be on the disk before the step (or its undo) counts:
    // the door's journal line. False and *error: nothing counts.
    virtual bool writeAhead(bool forward, QString *error);
    // Does the step for the first time, before the document pushes it (the
    // stack's first redo then does nothing).
    void doFirst();

    // Counts the step's memory into the document's budget anew.
    void recount();
    // Takes in the next step of the same typing: its rows and who it left
    // current; the memory is counted anew.
    void absorb(const ConcertCommand &next);

    int currentBefore = -1; // -1: who is current when it is pushed
    int currentAfter = -1; // -1: the current visitor stays
    // A shared concert's step: the rows it changed there. Undo and redo put
    // them back while they are still as this desk left them.
    std::shared_ptr<const RowChange> rows;

protected:
    ConcertCommand(const ConcertCommand &other);
    // Looks at the state before the step is done for the first time.
    virtual void prepare(const BookingState &) {}
    // Does (forward) or undoes the change on the document's state.
    virtual void apply(bool forward) = 0;

    BookingState &state() const;
    // The door's journal lines, written through the document (its file,
    // desk and clock); a shared concert's door writes none.
    bool writeAdmissions(const QString &code, const QVector<SeatAdmission> &admissions, bool forward,
                         QString *error) const;
    bool writeSale(const QString &code, const Visitor &visitor, const DoorSale &sale, const QVector<SeatEdit> &seats,
                   bool forward, QString *error) const;
    ConcertDocument *document() const { return m_document; }

private:
    void perform(bool forward);

    ConcertDocument *m_document;
    qint64 m_counted = 0; // what this step added to the document's count
    bool m_pushed = false; // the stack's first redo is its push: done already
};
