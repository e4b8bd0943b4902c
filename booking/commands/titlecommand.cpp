/*
 * Changes one ticket title line through the document's putTitle. Consecutive typing in the same
 * line and edit session merges into one step.
 */
#include "titlecommand.h"

#include "concertdocument.h"
#include "visitorbytes.h"

TitleCommand::TitleCommand(ConcertDocument *document, int line, const QString &before, const QString &after,
                           int editSession)
    : ConcertCommand(document, QStringLiteral("Titel geändert"))
    , m_line(line)
    , m_before(before)
    , m_after(after)
    , m_editSession(editSession)
{
}

void TitleCommand::apply(bool forward)
{
    document()->putTitle(m_line, forward ? m_after : m_before);
}

qint64 TitleCommand::bytes() const
{
    return ConcertCommand::bytes() + textBytes(m_before) + textBytes(m_after);
}

int TitleCommand::id() const
{
    // Returning -1 while the stack is rebuilt stops QUndoStack from merging the rebuilt steps into
    // each other.
    return document()->isRebuildingUndo() ? -1 : 2;
}

bool TitleCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const TitleCommand *>(other);
    // A different line or a new session stays a step of its own; otherwise the step takes the
    // newest text.
    if (next->m_line != m_line || next->m_editSession != m_editSession)
        return false;
    m_after = next->m_after;
    absorb(*next);
    return true;
}
