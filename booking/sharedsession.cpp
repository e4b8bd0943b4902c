#include "sharedsession.h"

#include "concertcommand.h"
#include "concertdocument.h"
#include "sharedconcert.h"

SharedSession::SharedSession(ConcertDocument &document)
    : m_doc(document)
{
}

void SharedSession::open(SharedConcert *shared, const ConcertRows &rows)
{
    close();
    m_shared = shared;
    connect(shared, &SharedConcert::committed, this, &SharedSession::committed);
    connect(shared, &SharedConcert::refused, this, &SharedSession::refused);
    connect(shared, &SharedConcert::loaded, this, &SharedSession::loaded);
    connect(shared, &SharedConcert::loadFailed, this, &SharedSession::loadFailed);
    connect(shared, &QObject::destroyed, this, [this] { m_shared = nullptr; });
    m_confirmed = m_expected = rows;
    m_pending.clear();
    m_lowIndex = -1;
    m_conflictUnsaid = false;
    adopt(rows, 0, false);
}

void SharedSession::close()
{
    if (m_shared)
        m_shared->disconnect(this);
    m_shared = nullptr;
    m_pending.clear();
    m_lowIndex = -1;
    m_conflictUnsaid = false;
}

bool SharedSession::refresh()
{
    if (!m_shared)
        return false;
    m_shared->requestLoad();
    return true;
}

bool SharedSession::takeNumbers(int count, QVector<qint32> *numbers, QString *error)
{
    return m_shared && m_shared->takeNumbers(count, numbers, error);
}

void SharedSession::undoTrimmed(int drop)
{
    if (m_lowIndex >= 0)
        m_lowIndex = qMax(0, m_lowIndex - drop);
}

void SharedSession::submit(const RowChange &change, const QString &stepName)
{
    const int index = m_doc.m_undo.index();
    m_lowIndex = m_lowIndex < 0 ? index : qMin(m_lowIndex, index);
    m_expected = concertrows::with(m_expected, change, true);
    m_pending.append(Pending{m_shared->submit(change), change, stepName});
}

std::shared_ptr<const RowChange> SharedSession::submitStep()
{
    auto change = std::make_shared<RowChange>(concertrows::diff(m_expected, m_doc.rows()));
    if (change->isEmpty())
        return nullptr;
    submit(*change, QString());
    return change;
}

bool SharedSession::applyStep(const ConcertCommand &command, bool forward)
{
    // Only this desk's own step, and only while its rows are as the step
    // left them: another desk's booking is never taken back from here.
    RowConflict conflict;
    const QString stepName = forward ? QStringLiteral("Wiederholen") : QStringLiteral("Rückgängig");
    if (!m_shared || !concertrows::holds(m_expected, *command.rows, !forward, &conflict)) {
        sayRefusal(QStringLiteral("%1 nicht möglich: %2 wurde inzwischen an einer anderen Kasse geändert.")
                       .arg(stepName, conflictSubject(conflict)));
        return false;
    }
    const ConcertRows target = concertrows::with(m_expected, *command.rows, forward);
    const qint32 current = m_doc.currentVisitor().id;
    // What this desk knows may be behind: the database checks the rows too.
    submit(concertrows::diff(m_expected, target), stepName);
    // This desk's own undo may take the current visitor away.
    adopt(target, current, false, true);
    return true;
}

void SharedSession::committed(quint64 ticket)
{
    if (m_pending.isEmpty() || m_pending.first().ticket != ticket)
        return; // taken back already
    m_confirmed = concertrows::with(m_confirmed, m_pending.takeFirst().change, true);
    if (m_pending.isEmpty())
        m_lowIndex = -1;
}

void SharedSession::refused(quint64 ticket, const RowConflict &conflict, const QString &error)
{
    qsizetype at = 0;
    while (at < m_pending.size() && m_pending.at(at).ticket != ticket)
        ++at;
    if (at == m_pending.size())
        return; // taken back with an earlier one
    // Nothing of this step counts, nor of any after it (they were made on
    // it): back to what the database holds, and to the undo stack as it was.
    const QString stepName = m_pending.at(at).stepName;
    m_pending.clear();
    if (m_lowIndex >= 0)
        m_doc.keepOldestSteps(m_lowIndex);
    m_lowIndex = -1;
    m_expected = m_confirmed;
    adopt(m_confirmed, m_doc.currentVisitor().id, false);
    if (conflict.table == RowConflict::None) {
        sayRefusal(error);
        return;
    }
    // Said once the database's rows are read again: the store reads them
    // after every conflict, to show what the other desk did.
    m_conflictUnsaid = true;
    m_conflict = conflict;
    m_conflictStep = stepName;
}

void SharedSession::loaded(const ConcertRows &rows, bool elsewhere)
{
    m_confirmed = rows;
    // Steps still pending stay shown on top of what the database holds.
    m_expected = rows;
    for (const Pending &p : std::as_const(m_pending))
        m_expected = concertrows::with(m_expected, p.change, true);
    adopt(m_expected, m_doc.currentVisitor().id, elsewhere);
    if (m_conflictUnsaid)
        sayConflict(rows);
}

void SharedSession::loadFailed(const QString &)
{
    if (m_conflictUnsaid)
        sayConflict(m_confirmed);
}

void SharedSession::sayConflict(const ConcertRows &fresh)
{
    m_conflictUnsaid = false;
    const RowConflict &c = m_conflict;
    const auto seatName = [this](int seat) { return m_doc.seatName(seat); };
    if (!m_conflictStep.isEmpty())
        sayRefusal(QStringLiteral("%1 nicht möglich: %2 wurde inzwischen an einer anderen Kasse geändert.")
                       .arg(m_conflictStep, conflictSubject(c)));
    else if (c.table == RowConflict::Booking && !fresh.bookings.contains(int(c.key)))
        sayRefusal(QStringLiteral("%1 wurde eben an einer anderen Kasse geändert.").arg(seatName(int(c.key))));
    else
        sayRefusal(concertrows::conflictText(c, seatName));
}

void SharedSession::sayRefusal(const QString &text)
{
    m_doc.m_lastRefusal = text;
    emit m_doc.notice(text);
}

QString SharedSession::conflictSubject(const RowConflict &conflict) const
{
    switch (conflict.table) {
    case RowConflict::Price:
    case RowConflict::Booking:
    case RowConflict::Admission: return m_doc.seatName(int(conflict.key));
    case RowConflict::Visitor: return QStringLiteral("Besucher Nr. %1").arg(conflict.key);
    case RowConflict::Sale: return QStringLiteral("Ein Verkauf");
    case RowConflict::Settings:
    case RowConflict::None: break;
    }
    return QStringLiteral("Das Konzert");
}

void SharedSession::adopt(const ConcertRows &next, qint32 currentNumber, bool elsewhere, bool ownStep)
{
    BookingState &s = m_doc.m_s;
    const RowChange change = concertrows::diff(m_doc.rows(), next);
    const int currentBefore = s.currentIndex;
    s = concertrows::toState(next, currentNumber);
    // The visitor worked on was deleted at another desk: nobody is current,
    // so nothing typed or booked here goes to a neighbour unseen.
    const bool currentGone = !ownStep && currentNumber != 0 && m_doc.currentVisitor().id != currentNumber;
    if (currentGone)
        s.currentIndex = 0;
    m_doc.m_title1 = next.settings.title1;
    m_doc.m_title2 = next.settings.title2;
    m_doc.m_files.setFileConcertId(s.concertId);
    DocumentChange dc = concertrows::documentChange(change, s);
    dc.elsewhere = elsewhere;
    if (s.currentIndex != currentBefore || m_doc.currentVisitor().id != currentNumber)
        dc.what |= DocumentChange::Current;
    if (ownStep)
        dc.what |= DocumentChange::File;
    if (dc.what)
        m_doc.announce(dc);
    if (currentGone)
        emit m_doc.notice(QStringLiteral("Besucher Nr. %1 wurde an einer anderen Kasse gelöscht.").arg(currentNumber));
}
