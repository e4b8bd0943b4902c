/*
 * Switches the seating variant. Applying sets the variant, renumbers the seats for it, then
 * replays the moved bookings and their admissions.
 */
#include "seatingcommand.h"

#include "halllayout.h"

SeatingCommand::SeatingCommand(ConcertDocument *document, const QString &text, int before, int after,
                               const QVector<SeatEdit> &moves)
    : ConcertCommand(document, text)
    , m_before(before)
    , m_after(after)
{
    m_seats.edits = moves;
}

void SeatingCommand::apply(bool forward)
{
    BookingState &s = state();
    s.variant = forward ? m_after : m_before;
    // Renumbering comes before the seat edits, so the edits land on seats as numbered for the
    // variant just set.
    renumberSeats(s.seats, s.variant);
    m_seats.apply(s, forward);
}

DocumentChange SeatingCommand::change() const
{
    DocumentChange c(DocumentChange::Variant | DocumentChange::Seats);
    if (!m_seats.admissions.isEmpty())
        c.what |= DocumentChange::Admissions;
    // The seating renumbered every seat anyway: no list of seats.
    return c;
}

qint64 SeatingCommand::bytes() const
{
    return ConcertCommand::bytes() + m_seats.bytes();
}
