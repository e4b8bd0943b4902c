/*
 * Estimates the memory each undo step holds and keeps the document's running total matched to the
 * commands that exist. A command adds its record's estimate when it is built, subtracts it when it
 * is destroyed, and corrects it when a merge grows the record. Undo and redo pass the record to
 * the document's apply with the side to restore. While the document is rebuilding its stack, undo
 * and redo do nothing and id returns -1, so no commands merge.
 */
#include "documentstep.h"

#include "concertdocument.h"

namespace {

qint64 textBytes(const QString &s)
{
    // Counts reserved capacity at two bytes per UTF-16 unit, so the estimate errs on the high
    // side.
    return qint64(s.capacity()) * 2;
}

qint64 stateBytes(const BookingState &s)
{
    qint64 n = qint64(s.seats.capacity()) * qint64(sizeof(Seat)) + qint64(s.visitors.capacity()) * qint64(sizeof(Visitor));
    for (const Visitor &v : s.visitors)
        n += textBytes(v.name) + textBytes(v.place) + textBytes(v.remark);
    // Each admitted entry is counted at a flat 32 bytes.
    n += qint64(s.admitted.size()) * 32 + textBytes(s.concertId);
    return n;
}

qint64 wholeBytes(const WholeConcert &w)
{
    qint64 n = stateBytes(w.state) + textBytes(w.fileName) + w.savedFingerprint.capacity();
    for (auto it = w.knownFiles.cbegin(); it != w.knownFiles.cend(); ++it)
        n += textBytes(it.key()) + it.value().size();
    return n;
}

} // namespace

qint64 StepRecord::bytes() const
{
    qint64 n = qint64(sizeof(StepRecord)) + qint64(sizeof(DocumentStep)) + 64; // the command and its text
    n += qint64(seatEdits.capacity()) * qint64(sizeof(SeatEdit));
    n += textBytes(textBefore) + textBytes(textAfter);
    n += textBytes(visitor.name) + textBytes(visitor.place) + textBytes(visitor.remark);
    n += qint64(order.capacity()) * qint64(sizeof(int));
    n += qint64(admissions.capacity()) * qint64(sizeof(SeatAdmission)) + textBytes(code);
    // A reading counts both whole states, though they share much with each
    // other and with the present: the budget errs on the safe side.
    if (before)
        n += wholeBytes(*before);
    if (after)
        n += wholeBytes(*after);
    return n;
}

DocumentStep::DocumentStep(ConcertDocument *document, const QString &text, std::shared_ptr<StepRecord> record,
                           bool done)
    : QUndoCommand(text)
    , m_document(document)
    , m_record(std::move(record))
    , m_counted(m_record->bytes())
    , m_done(done)
{
    // The destructor subtracts the same amount, so the total matches the commands that are alive.
    m_document->m_undoBytes += m_counted;
}

DocumentStep::~DocumentStep()
{
    m_document->m_undoBytes -= m_counted;
}

void DocumentStep::undo()
{
    if (!m_document->m_rebuilding)
        m_document->apply(*m_record, false);
}

void DocumentStep::redo()
{
    // The first redo is the push itself: the change is already made.
    if (m_done) {
        m_done = false;
        return;
    }
    if (!m_document->m_rebuilding)
        m_document->apply(*m_record, true);
}

int DocumentStep::id() const
{
    return m_document->m_rebuilding ? -1 : m_record->mergeKey;
}

bool DocumentStep::mergeWith(const QUndoCommand *other)
{
    const StepRecord &next = *static_cast<const DocumentStep *>(other)->m_record;
    StepRecord &mine = *m_record;
    // Steps merge only when they edit the same visitor or title, in the same field, within the
    // same edit session; otherwise the stack keeps them as separate steps.
    if (next.index != mine.index || next.field != mine.field || next.editSession != mine.editSession)
        return false;
    // Row changes are chained so the merged step spans from the first before to the last after;
    // currentBefore and textBefore stay those of the first step.
    if (mine.rows && next.rows)
        mine.rows->append(*next.rows);
    mine.textAfter = next.textAfter;
    mine.currentAfter = next.currentAfter;
    // Recounts the grown record and moves the document's total by the difference, so the
    // destructor later subtracts what is counted now.
    const qint64 now = mine.bytes();
    m_document->m_undoBytes += now - m_counted;
    m_counted = now;
    return true;
}
