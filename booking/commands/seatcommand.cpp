/*
 * A single seat edit. Its admission consequences, found by followBookings before the step, are
 * applied with it and reported in its change.
 */
#include "seatcommand.h"

SeatCommand::SeatCommand(ConcertDocument *document, const QString &text, const SeatEdit &edit)
    : ConcertCommand(document, text)
{
    m_seats.edits = {edit};
}

DocumentChange SeatCommand::change() const
{
    DocumentChange c(DocumentChange::Seats);
    m_seats.addTo(c);
    return c;
}

qint64 SeatCommand::bytes() const
{
    return ConcertCommand::bytes() + m_seats.bytes();
}
