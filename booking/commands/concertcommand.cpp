/*
 * Base of the concert undo steps. It keeps the document's undo memory count in step with what each
 * step holds. It routes undo and redo either through a shared concert's session or through
 * writeAhead and then apply, and it gives subclasses the document's state and door journal writes.
 * The document calls doFirst before pushing, so the stack's first redo only marks the step as
 * pushed.
 */
#include "concertcommand.h"

#include "concertdocument.h"

ConcertCommand::ConcertCommand(ConcertDocument *document, const QString &text)
    : QUndoCommand(text)
    , m_document(document)
{
}

// A copy starts with nothing counted and not yet pushed, so it adds no memory until recount is
// called, and its first redo is skipped like a push.
ConcertCommand::ConcertCommand(const ConcertCommand &other)
    : QUndoCommand(other.text())
    , currentBefore(other.currentBefore)
    , currentAfter(other.currentAfter)
    , rows(other.rows)
    , m_document(other.m_document)
{
}

// Takes back exactly what recount last added, so the document's total stays the sum of the live
// steps.
ConcertCommand::~ConcertCommand()
{
    m_document->m_undoBytes -= m_counted;
}

// Adds only the difference: a step counted at 500 bytes that now holds 700 adds 200 and remembers
// 700.
void ConcertCommand::recount()
{
    const qint64 now = bytes();
    m_document->m_undoBytes += now - m_counted;
    m_counted = now;
}

void ConcertCommand::absorb(const ConcertCommand &next)
{
    // Rows are merged only when both steps have them. The merge builds a new RowChange because the
    // shared rows are const.
    if (rows && next.rows) {
        auto merged = std::make_shared<RowChange>(*rows);
        merged->append(*next.rows);
        rows = std::move(merged);
    }
    currentAfter = next.currentAfter;
    recount();
}

// With a text capacity of 20, this gives 160 + 40 = 200 bytes; rows holding 3 bookings and nothing
// else add 64 × 4 = 256.
qint64 ConcertCommand::bytes() const
{
    // The command, its text and the shared rows it keeps.
    qint64 n = 160 + qint64(text().capacity()) * 2;
    if (rows)
        n += 64 * (rows->prices.size() + rows->bookings.size() + rows->visitors.size() + rows->admitted.size()
                   + rows->sales.size() + 1);
    return n;
}

bool ConcertCommand::writeAhead(bool, QString *)
{
    return true;
}

BookingState &ConcertCommand::state() const
{
    return m_document->m_s;
}

bool ConcertCommand::writeAdmissions(const QString &code, const QVector<SeatAdmission> &admissions, bool forward,
                                     QString *error) const
{
    QString journal;
    if (!m_document->doorJournal(&journal, error))
        return false;
    // An empty journal name with no failure means nothing is to be written, and the step counts as
    // written.
    return journal.isEmpty()
        || m_document->m_door.writeAdmissions(journal, code, admissions, m_document->m_s.admitted, forward, error);
}

bool ConcertCommand::writeSale(const QString &code, const Visitor &visitor, const DoorSale &sale,
                               const QVector<SeatEdit> &seats, bool forward, QString *error) const
{
    QString journal;
    if (!m_document->doorJournal(&journal, error))
        return false;
    return journal.isEmpty() || m_document->m_door.writeSale(journal, code, visitor, sale, seats, forward, error);
}

void ConcertCommand::undo()
{
    perform(false);
}

void ConcertCommand::doFirst()
{
    prepare(m_document->m_s);
    apply(true);
}

void ConcertCommand::redo()
{
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    perform(true);
}

void ConcertCommand::perform(bool forward)
{
    // While the document rebuilds its stack, undo and redo leave the state untouched.
    if (m_document->m_rebuilding)
        return;
    // A shared concert's step goes through the session instead; a failure there only sets the
    // document's flag.
    if (rows) {
        if (!m_document->m_session.applyStep(*this, forward))
            m_document->m_applyFailed = true;
        return;
    }
    QString error;
    // The journal comes first: if the write fails, nothing is applied and the document hears
    // stepFailed instead of stepApplied.
    if (!writeAhead(forward, &error)) {
        m_document->stepFailed(error);
        return;
    }
    apply(forward);
    m_document->stepApplied(*this, forward);
}
