/*
 * Adds one visitor at a given index and removes it from that same index on undo. It touches no
 * seats, so only the stored visitor adds to its memory.
 */
#include "newvisitorcommand.h"

#include "visitorbytes.h"

NewVisitorCommand::NewVisitorCommand(ConcertDocument *document, int index, const Visitor &visitor)
    : ConcertCommand(document, QStringLiteral("Neuer Besucher"))
    , m_index(index)
    , m_visitor(visitor)
{
}

void NewVisitorCommand::apply(bool forward)
{
    if (forward)
        state().visitors.insert(m_index, m_visitor);
    else
        state().visitors.removeAt(m_index);
}

qint64 NewVisitorCommand::bytes() const
{
    return ConcertCommand::bytes() + visitorBytes(m_visitor);
}
