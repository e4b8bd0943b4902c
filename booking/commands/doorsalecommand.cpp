/*
 * A sale at the door. The journal line is written first through writeSale; then the visitor made
 * for the sale is inserted, the sale appended, and its seats and admissions applied. Undo reverses
 * each of these and journals the cancellation.
 */
#include "doorsalecommand.h"

#include "visitorbytes.h"

DoorSaleCommand::DoorSaleCommand(ConcertDocument *document, const QString &text, int index, const Visitor &visitor,
                                 const DoorSale &sale, const QString &code, const SeatChanges &seats)
    : ConcertCommand(document, text)
    , m_index(index)
    , m_visitor(visitor)
    , m_sale(sale)
    , m_code(code)
    , m_seats(seats)
{
}

bool DoorSaleCommand::writeAhead(bool forward, QString *error)
{
    return writeSale(m_code, m_visitor, m_sale, m_seats.edits, forward, error);
}

void DoorSaleCommand::apply(bool forward)
{
    BookingState &s = state();
    if (forward) {
        s.visitors.insert(m_index, m_visitor);
        s.doorSales.append(m_sale);
    } else {
        s.visitors.removeAt(m_index);
        // The sale is found by its key, not its position, so sales appended after it do not
        // matter; every sale with that key is removed.
        s.doorSales.removeIf([this](const DoorSale &d) { return d.key == m_sale.key; });
    }
    m_seats.apply(s, forward);
}

DocumentChange DoorSaleCommand::change() const
{
    DocumentChange c(DocumentChange::Visitors | DocumentChange::VisitorList | DocumentChange::Admissions);
    m_seats.addTo(c);
    return c;
}

qint64 DoorSaleCommand::bytes() const
{
    // The code and the sale key both count their texts toward the undo budget.
    return ConcertCommand::bytes() + visitorBytes(m_visitor) + m_seats.bytes() + textBytes(m_code)
        + textBytes(m_sale.key);
}
