/*
 * A step that changes one seat's visitor or price, holding the edit and the admissions derived
 * from it.
 */
#pragma once

#include "concertcommand.h"
#include "seatchanges.h"

// A seat reserved, freed, moved to another visitor or priced anew.
class SeatCommand : public ConcertCommand
{
public:
    SeatCommand(ConcertDocument *document, const QString &text, const SeatEdit &edit);

    DocumentChange change() const override;
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new SeatCommand(*this); }

protected:
    // Derives admissions from the state before the first doing, so a seat changing hands loses its
    // admission.
    void prepare(const BookingState &state) override { m_seats.followBookings(state); }
    void apply(bool forward) override { m_seats.apply(state(), forward); }

private:
    SeatChanges m_seats;
};
