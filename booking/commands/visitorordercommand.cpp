/*
 * Reorders visitors by a stored table of old indices, forward or inverted, and counts the table in
 * the step's size.
 */
#include "visitorordercommand.h"

VisitorOrderCommand::VisitorOrderCommand(ConcertDocument *document, const QString &text, const QVector<int> &order)
    : ConcertCommand(document, text)
    , m_order(order)
{
}

void VisitorOrderCommand::apply(bool forward)
{
    VisitorList &visitors = state().visitors;
    // A copy is needed because each write would otherwise overwrite a visitor still to be read.
    const VisitorList old = visitors;
    for (int place = 1; place < m_order.size(); ++place) {
        if (forward)
            visitors[place] = old.at(m_order.at(place));
        else
            visitors[m_order.at(place)] = old.at(place);
    }
}

qint64 VisitorOrderCommand::bytes() const
{
    return ConcertCommand::bytes() + qint64(m_order.capacity()) * qint64(sizeof(int));
}
