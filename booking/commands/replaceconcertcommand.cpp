/*
 * Swaps the whole concert, bookings and file snapshot alike, for a stored before or after copy
 * through the document's takeWhole. It records both current visitors so that undo and redo restore
 * who is current.
 */
#include "replaceconcertcommand.h"

#include "concertdocument.h"
#include "visitorbytes.h"

namespace {

// Estimates one stored concert: the seat and visitor arrays by capacity, each visitor's texts, 32
// bytes per admitted seat, the concert id, the file name, the fingerprint, and each known file's
// name and value size.
qint64 wholeBytes(const WholeConcert &w)
{
    const BookingState &s = w.state;
    qint64 n = qint64(s.seats.capacity()) * qint64(sizeof(Seat)) + qint64(s.visitors.capacity()) * qint64(sizeof(Visitor));
    for (const Visitor &v : s.visitors)
        n += textBytes(v.name) + textBytes(v.place) + textBytes(v.remark);
    n += qint64(s.admitted.size()) * 32 + textBytes(s.concertId);
    n += textBytes(w.files.fileName) + w.files.savedFingerprint.capacity();
    for (auto it = w.files.knownFiles.cbegin(); it != w.files.knownFiles.cend(); ++it)
        n += textBytes(it.key()) + it.value().size();
    return n;
}

} // namespace

ReplaceConcertCommand::ReplaceConcertCommand(ConcertDocument *document, const QString &text,
                                             std::shared_ptr<const WholeConcert> before,
                                             std::shared_ptr<const WholeConcert> after)
    : ConcertCommand(document, text)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
    // Replaces the -1 defaults, so each stored state names its own current visitor.
    currentBefore = m_before->state.currentIndex;
    currentAfter = m_after->state.currentIndex;
}

void ReplaceConcertCommand::apply(bool forward)
{
    document()->takeWhole(forward ? *m_after : *m_before);
}

qint64 ReplaceConcertCommand::bytes() const
{
    // Both whole states count, though they share much with each other and
    // with the present: the budget errs on the safe side.
    return ConcertCommand::bytes() + wholeBytes(*m_before) + wholeBytes(*m_after);
}
