/*
 * Sets one text field of the visitor at a given index to its before or after value, with the
 * step's text chosen by field. Steps typed into the same visitor, field and edit session merge:
 * the first step keeps its before value and takes the latest after value, rows and current
 * visitor. While the stack is rebuilt, the id is -1, which keeps rebuilt steps apart.
 */
#include "visitorfieldcommand.h"

#include "concertdocument.h"
#include "visitorbytes.h"

namespace {

QString stepText(VisitorFieldCommand::Field field)
{
    switch (field) {
    case VisitorFieldCommand::Name: return QStringLiteral("Name geändert");
    case VisitorFieldCommand::Place: return QStringLiteral("Ort geändert");
    // Remark falls through to the text after the switch, which also serves any value outside the
    // enum.
    case VisitorFieldCommand::Remark: break;
    }
    return QStringLiteral("Bemerkung geändert");
}

} // namespace

VisitorFieldCommand::VisitorFieldCommand(ConcertDocument *document, int index, Field field, const QString &before,
                                         const QString &after, int editSession)
    : ConcertCommand(document, stepText(field))
    , m_index(index)
    , m_field(field)
    , m_before(before)
    , m_after(after)
    , m_editSession(editSession)
{
}

QString &VisitorFieldCommand::fieldOf(Visitor &v, Field field)
{
    // Any field that is neither Name nor Place is treated as the remark.
    return field == Name ? v.name : field == Place ? v.place : v.remark;
}

void VisitorFieldCommand::apply(bool forward)
{
    fieldOf(state().visitors[m_index], m_field) = forward ? m_after : m_before;
}

DocumentChange VisitorFieldCommand::change() const
{
    DocumentChange c(DocumentChange::Visitors);
    // Only this visitor's row is reported as changed, not the list's length.
    c.visitors = {m_index};
    return c;
}

qint64 VisitorFieldCommand::bytes() const
{
    return ConcertCommand::bytes() + textBytes(m_before) + textBytes(m_after);
}

int VisitorFieldCommand::id() const
{
    return document()->isRebuildingUndo() ? -1 : 1;
}

bool VisitorFieldCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const VisitorFieldCommand *>(other);
    if (next->m_index != m_index || next->m_field != m_field || next->m_editSession != m_editSession)
        return false;
    m_after = next->m_after;
    // absorb also takes the next step's current visitor and rows, and it recounts memory because
    // the merged step now holds the newer after text.
    absorb(*next);
    return true;
}
