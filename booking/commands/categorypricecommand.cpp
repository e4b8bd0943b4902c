/*
 * Changes one category's price together with the seats whose price followed it. Applying sets the
 * price and then replays the seat edits; undo restores both.
 */
#include "categorypricecommand.h"

CategoryPriceCommand::CategoryPriceCommand(ConcertDocument *document, int category, double before, double after,
                                           const QVector<SeatEdit> &seats)
    : ConcertCommand(document, QStringLiteral("Preis der Kategorie %1 geändert").arg(category))
    , m_category(category)
    , m_before(before)
    , m_after(after)
{
    m_seats.edits = seats;
}

void CategoryPriceCommand::apply(bool forward)
{
    // Categories are numbered from 1, so category 1 writes index 0 and category 3 writes index 2
    // of the three prices.
    state().categoryPrices[std::size_t(m_category - 1)] = forward ? m_after : m_before;
    m_seats.apply(state(), forward);
}

DocumentChange CategoryPriceCommand::change() const
{
    DocumentChange c(DocumentChange::Prices);
    m_seats.addTo(c);
    return c;
}

qint64 CategoryPriceCommand::bytes() const
{
    return ConcertCommand::bytes() + m_seats.bytes();
}
