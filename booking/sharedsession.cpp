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
    m_conflictUnsaid = false;
    adopt(rows, 0, false);
}

void SharedSession::close()
{
    if (m_shared)
        m_shared->disconnect(this);
    m_shared = nullptr;
    m_pending.clear();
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

void SharedSession::stepPlaced(int undoIndex)
{
    // Merged into the step before (typing), a refusal takes that step too:
    // what it would undo is no longer what the concert holds.
    if (!m_pending.isEmpty())
        m_pending.last().undoIndex = qMin(m_pending.last().undoIndex, undoIndex);
}

void SharedSession::undoTrimmed(int drop)
{
    for (Pending &p : m_pending)
        p.undoIndex = qMax(0, p.undoIndex - drop);
}

void SharedSession::submit(const RowChange &change, const QString &stepName)
{
    // Undone or redone, the stack stands at the step itself; done, at the
    // place it is pushed to.
    const int index = m_doc.m_undo.index();
    m_expected = concertrows::with(m_expected, change, true);
    m_pending.append(Pending{m_shared->submit(change), change, stepName, index});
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
    RowChange change = concertrows::diff(m_expected, target);
    // A visitor given back (a deletion undone) goes back to the place the
    // step knew, as shown here, not after everyone as a new visitor would.
    for (auto it = change.visitors.begin(); it != change.visitors.end(); ++it) {
        if (!it->before && it->after)
            it->after->position = target.visitors.value(it.key()).position;
    }
    // What this desk knows may be behind: the database checks the rows too.
    submit(change, stepName);
    // This desk's own undo may take the current visitor away.
    adopt(target, current, false, true);
    return true;
}

void SharedSession::committed(quint64 ticket)
{
    if (m_pending.isEmpty() || m_pending.first().ticket != ticket)
        return; // taken back already
    m_confirmed = concertrows::with(m_confirmed, m_pending.takeFirst().change, true);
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
    // Steps confirmed before it stay on the undo stack.
    const QString stepName = m_pending.at(at).stepName;
    int keep = m_doc.m_undo.count();
    for (const Pending &p : std::as_const(m_pending))
        keep = qMin(keep, p.undoIndex);
    m_pending.clear();
    m_doc.keepOldestSteps(keep);
    m_expected = m_confirmed;
    // A current visitor gone with the steps is one this desk added: no
    // other desk deleted it. Nobody is current, so that typing on does not
    // go to a neighbour; the refusal says what happened.
    adopt(m_confirmed, m_doc.currentVisitor().id, false, false, false);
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

void SharedSession::adopt(const ConcertRows &next, qint32 currentNumber, bool elsewhere, bool ownStep, bool sayGone)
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
    if (currentGone && sayGone)
        emit m_doc.notice(QStringLiteral("Besucher Nr. %1 wurde an einer anderen Kasse gelöscht.").arg(currentNumber));
}
