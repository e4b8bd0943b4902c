/*
 * Deletes one visitor and frees its seats. Forward removes the visitor at its index; backward
 * reinserts the stored copy there. Both then replay the seat edits along with the admissions that
 * prepare found.
 */
#include "deletevisitorcommand.h"

#include "visitorbytes.h"

DeleteVisitorCommand::DeleteVisitorCommand(ConcertDocument *document, int index, const Visitor &visitor,
                                           const QVector<SeatEdit> &freedSeats)
    : ConcertCommand(document, QStringLiteral("Besucher „%1“ gelöscht").arg(visitor.name))
    , m_index(index)
    , m_visitor(visitor)
{
    m_seats.edits = freedSeats;
}

void DeleteVisitorCommand::apply(bool forward)
{
    if (forward)
        state().visitors.removeAt(m_index);
    else
        state().visitors.insert(m_index, m_visitor);
    m_seats.apply(state(), forward);
}

DocumentChange DeleteVisitorCommand::change() const
{
    // Reports the visitor data and the list's length as changed, plus the freed seats.
    DocumentChange c(DocumentChange::Visitors | DocumentChange::VisitorList);
    m_seats.addTo(c);
    return c;
}

qint64 DeleteVisitorCommand::bytes() const
{
    return ConcertCommand::bytes() + visitorBytes(m_visitor) + m_seats.bytes();
}
