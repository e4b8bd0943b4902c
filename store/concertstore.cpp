#include "concertstore.h"

#include "storeline.h"
#include "storeworker.h"

#include <numeric>

namespace {

// Numbers kept at hand, and the count below which more are fetched.
constexpr int NumberPool = 16;
constexpr int NumberLow = 8;
// An idle connection is asked this often whether it is still there (ms).
constexpr int PingInterval = 1000;
// Connecting may take libpq's connect_timeout (5 s) before any answer.
constexpr int OpenLimit = 8000;

} // namespace

QString ConcertStore::emptyDatabaseText()
{
    return QStringLiteral("Die Datenbank enthält noch kein Konzert. Ein Konzert kommt mit „Daten sichern“ auf ihren Namen "
                          "hinein.");
}

QString ConcertStore::offlineText()
{
    return QStringLiteral("Keine Verbindung zur Datenbank – Buchen gesperrt");
}

QString ConcertStore::noAnswerText()
{
    return QStringLiteral("Keine Antwort der Datenbank: nicht bestätigt, nichts geändert");
}

ConcertStore::ConcertStore(QObject *parent)
    : SharedConcert(parent)
    , m_line(std::make_shared<StoreLine>())
    , m_connectionText(offlineText())
{
    m_clock.start();
    m_thread = new QThread;
    m_worker = new StoreWorker(m_line);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);

    // Every answer comes queued: the worker lives on the store's thread.
    connect(m_worker, &StoreWorker::opened, this, [this](bool ok, const QString &error, bool needsPassword) {
        heard(true);
        m_opened = ok;
        m_needsPassword = needsPassword;
        if (ok)
            fillNumbers(NumberPool);
        emit opened(ok, error);
    });
    connect(m_worker, &StoreWorker::connectionChanged, this, [this](bool online, const QString &text) {
        heard(false);
        if (online) {
            // Whatever was asked before the loss has been answered by now.
            m_outstanding = 0;
            setOnline(true, text);
            if (m_opened && m_numbers.size() + numbersOnTheirWay() < NumberLow)
                fillNumbers(NumberPool);
        } else {
            // The steps still with the worker are answered by it, in order.
            setOnline(false, text);
        }
    });
    connect(m_worker, &StoreWorker::alive, this, [this] { heard(false); });
    connect(m_worker, &StoreWorker::pong, this, [this] { heard(true); });
    connect(m_worker, &StoreWorker::committed, this, &ConcertStore::onCommitted);
    connect(m_worker, &StoreWorker::refused, this, &ConcertStore::onRefused);
    connect(m_worker, &StoreWorker::loaded, this, [this](const ConcertRows &rows, bool elsewhere) {
        heard(!elsewhere);
        emit loaded(rows, elsewhere);
    });
    connect(m_worker, &StoreWorker::loadFailed, this, [this](const QString &error) {
        heard(true);
        emit loadFailed(error);
    });
    connect(m_worker, &StoreWorker::numbersTaken, this, [this](const QVector<qint32> &numbers) {
        heard(true);
        if (!m_numbersAsked.isEmpty())
            m_numbersAsked.removeFirst();
        m_numbers += numbers;
    });
    connect(m_worker, &StoreWorker::numbersFailed, this, [this](const QString &) {
        heard(true);
        if (!m_numbersAsked.isEmpty())
            m_numbersAsked.removeFirst();
    });
    connect(m_worker, &StoreWorker::concertChecked, this,
            [this](bool ok, bool concert, int booked, const QString &error) {
                heard(true);
                emit concertChecked(ok, concert, booked, error);
            });
    connect(m_worker, &StoreWorker::copiedIn, this, [this](bool ok, const QString &error) {
        heard(true);
        if (ok) {
            // The concert's numbers start anew: those at hand may be its
            // visitors' now.
            m_numbers.clear();
            fillNumbers(NumberPool);
        }
        emit copiedIn(ok, error);
    });

    m_thread->setObjectName(QStringLiteral("concert store"));
    m_thread->start();
    m_look.setInterval(100);
    connect(&m_look, &QTimer::timeout, this, &ConcertStore::look);
    m_look.start();
}

ConcertStore::~ConcertStore()
{
    m_look.stop();
    // A statement waiting for a silent server would hold the thread.
    if (m_outstanding > 0)
        m_line->cut();
    m_thread->quit();
    // Only connecting to a silent server holds the thread now, for libpq's
    // connect_timeout at most: the window does not wait for that.
    if (m_thread->wait(200)) {
        delete m_thread;
    } else {
        m_worker->disconnect(this);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

void ConcertStore::open(const QString &name, const QString &password)
{
    m_name = name.trimmed();
    m_opened = false;
    m_needsPassword = false;
    ask();
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, name, password] { w->open(name, password); }, Qt::QueuedConnection);
}

void ConcertStore::checkConcert()
{
    ask();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->checkConcert(); }, Qt::QueuedConnection);
}

void ConcertStore::copyIn(const ConcertRows &rows)
{
    ask();
    QMetaObject::invokeMethod(m_worker, [w = m_worker, rows] { w->copyIn(rows); }, Qt::QueuedConnection);
}

void ConcertStore::setWatchInterval(int ms)
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker, ms] { w->setWatchInterval(ms); }, Qt::QueuedConnection);
}

quint64 ConcertStore::submit(const RowChange &change)
{
    const quint64 ticket = ++m_lastTicket;
    Step step;
    step.ticket = ticket;
    step.handedOver = m_clock.elapsed();
    if (!m_online || !m_opened) {
        // Refused once the caller has its ticket, after every answer due
        // before it.
        step.offline = true;
        m_steps.append(step);
        QTimer::singleShot(0, this, &ConcertStore::settle);
        return ticket;
    }
    m_steps.append(step);
    ask();
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, ticket, generation = m_line->generation(), change] { w->write(ticket, generation, change); },
        Qt::QueuedConnection);
    return ticket;
}

void ConcertStore::requestLoad()
{
    if (!m_online || !m_opened) {
        QTimer::singleShot(0, this, [this] { emit loadFailed(offlineText()); });
        return;
    }
    ask();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->load(false); }, Qt::QueuedConnection);
}

bool ConcertStore::takeNumbers(int count, QVector<qint32> *numbers, QString *error)
{
    if (count <= m_numbers.size()) {
        *numbers = m_numbers.mid(0, count);
        m_numbers.remove(0, count);
        if (m_numbers.size() + numbersOnTheirWay() < NumberLow)
            fillNumbers(NumberPool);
        return true;
    }
    // More than there are at hand: asked for, with some to spare, and
    // given once they are here.
    const int missing = count + NumberPool - m_numbers.size() - numbersOnTheirWay();
    if (missing > 0)
        fillNumbers(missing);
    *error = m_online ? QStringLiteral("Noch nicht genug Besuchernummern von der Datenbank (%1 von %2 da); bitte gleich "
                                       "noch einmal versuchen")
                            .arg(m_numbers.size())
                            .arg(count)
                      : offlineText();
    return false;
}

int ConcertStore::numbersOnTheirWay() const
{
    return std::accumulate(m_numbersAsked.cbegin(), m_numbersAsked.cend(), 0);
}

void ConcertStore::fillNumbers(int count)
{
    if (!m_online || !m_opened)
        return;
    m_numbersAsked.append(count);
    ask();
    QMetaObject::invokeMethod(m_worker, [w = m_worker, count] { w->takeNumbers(count); }, Qt::QueuedConnection);
}

void ConcertStore::ask()
{
    if (m_outstanding++ == 0)
        m_outstandingSince = m_clock.elapsed();
}

void ConcertStore::heard(bool answer)
{
    m_lastHeard = m_clock.elapsed();
    if (answer && m_outstanding > 0)
        --m_outstanding;
}

void ConcertStore::setOnline(bool online, const QString &text)
{
    if (m_online == online && m_connectionText == text)
        return;
    m_online = online;
    m_connectionText = text;
    emit connectionChanged(online, text);
}

void ConcertStore::look()
{
    const qint64 now = m_clock.elapsed();
    if (!m_steps.isEmpty() && !m_steps.first().offline && now - m_steps.first().handedOver > AnswerLimit) {
        giveUp(noAnswerText());
        return;
    }
    // Silence counts while connected, and while connecting; a lost
    // connection is looked after by the worker.
    const int limit = m_opened ? SilenceLimit : OpenLimit;
    if (m_outstanding > 0 && (m_online || !m_opened) && now - qMax(m_outstandingSince, m_lastHeard) > limit) {
        giveUp(noAnswerText());
        return;
    }
    if (m_online && m_opened && m_outstanding == 0 && now - m_lastHeard >= PingInterval) {
        ask();
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->ping(); }, Qt::QueuedConnection);
    }
}

// The worker is held by a network or a server that no longer answers:
// whatever it was doing is refused, and its connection cut so that nothing
// of it counts after the thaw unseen.
void ConcertStore::giveUp(const QString &error)
{
    refuseAll(RowConflict(), error);
    m_line->cut();
    m_outstanding = 0;
    setOnline(false, offlineText());
    // Even should the statement it waits for come back after all, the
    // worker connects anew and reads the concert.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->drop(); }, Qt::QueuedConnection);
}

void ConcertStore::onCommitted(quint64 ticket)
{
    heard(true);
    if (!m_steps.isEmpty() && m_steps.first().ticket == ticket) {
        m_steps.removeFirst();
        emit committed(ticket);
        settle();
        return;
    }
    // A step given up on went in after all: the concert is read anew and
    // shown as changed elsewhere.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->load(true); }, Qt::QueuedConnection);
}

void ConcertStore::onRefused(quint64 ticket, const RowConflict &conflict, const QString &error)
{
    heard(true);
    // Refused here already, with every step after it.
    if (m_steps.isEmpty() || m_steps.first().ticket != ticket)
        return;
    refuseAll(conflict, error);
}

void ConcertStore::refuseAll(const RowConflict &conflict, const QString &error)
{
    if (m_steps.isEmpty())
        return;
    const quint64 ticket = m_steps.first().ticket;
    // The rest go with it, unsaid; the worker writes none of them.
    m_steps.clear();
    m_line->nextGeneration();
    emit refused(ticket, conflict, error);
}

void ConcertStore::settle()
{
    if (!m_steps.isEmpty() && m_steps.first().offline)
        refuseAll(RowConflict(), offlineText());
}
