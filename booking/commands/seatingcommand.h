#pragma once

#include "concertcommand.h"
#include "seatchanges.h"

// Another seating: the seats numbered anew, and the bookings moved to the
// seats a re-seating found for them.
class SeatingCommand : public ConcertCommand
{
public:
    SeatingCommand(ConcertDocument *document, const QString &text, int before, int after,
                   const QVector<SeatEdit> &moves = {});

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new SeatingCommand(*this); }

protected:
    void prepare(const BookingState &state) override { m_seats.followBookings(state); }
    void apply(bool forward) override;

private:
    int m_before, m_after;
    SeatChanges m_seats;
};
