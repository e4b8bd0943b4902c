/*
 * An undo step holding two whole booking states. Undo and redo hand the before or after state to
 * the model's restoreState with the recorded change flags. Merging lets later steps of the same
 * typing extend this step's after state.
 */
#include "bookingstep.h"

BookingStep::BookingStep(BookingModel *model, const QString &text, BookingState before, BookingState after,
                         BookingModel::Changes what, Kind kind, int visitor, int editSession)
    : QUndoCommand(text)
    , m_model(model)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_what(what)
    , m_kind(kind)
    , m_visitor(visitor)
    , m_editSession(editSession)
{
}

void BookingStep::undo()
{
    m_model->restoreState(m_before, m_what);
}

void BookingStep::redo()
{
    // The first redo is the push itself: the change is already made.
    if (m_done) {
        m_done = false;
        return;
    }
    m_model->restoreState(m_after, m_what);
}

bool BookingStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const BookingStep *>(other);
    // QUndoStack only calls this for steps with the same non-negative id, so the cast matches. A
    // different visitor or edit session still starts a step of its own.
    if (next->m_visitor != m_visitor || next->m_editSession != m_editSession)
        return false;
    m_after = next->m_after;
    return true;
}
