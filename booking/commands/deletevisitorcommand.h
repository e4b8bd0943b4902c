/*
 * A step that deletes one visitor at a known index, keeping the visitor's copy and the edits
 * freeing its seats so undo can put both back.
 */
#pragma once

#include "concertcommand.h"
#include "seatchanges.h"

// A visitor deleted, with the seats it held freed.
class DeleteVisitorCommand : public ConcertCommand
{
public:
    DeleteVisitorCommand(ConcertDocument *document, int index, const Visitor &visitor,
                         const QVector<SeatEdit> &freedSeats);

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new DeleteVisitorCommand(*this); }

protected:
    // Runs on the state before deletion, so freed seats that were admitted lose their admission
    // with the step.
    void prepare(const BookingState &state) override { m_seats.followBookings(state); }
    void apply(bool forward) override;

private:
    int m_index;
    Visitor m_visitor;
    SeatChanges m_seats;
};
