/*
 * Relays connections to a server's local socket on a thread of its own. LinkRelay moves a
 * RelayPipes object onto that thread and blocks until it reports its port. Each accepted TCP
 * connection becomes a Pipe that pairs it with a fresh local socket to the server. Bytes read on
 * either side are queued as chunks stamped with a due time, and a 5 ms timer writes out those that
 * are due. freeze, thaw and slow only set atomics from the test's thread, while cut and restore
 * run on the relay's thread and wait for it to finish.
 */
#include "linkrelay.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLocalSocket>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

// The relay's connections, on the relay's thread.
class RelayPipes : public QObject
{
public:
    explicit RelayPipes(const QString &serverSocket)
        : m_serverSocket(serverSocket)
    {
    }

    // Runs on the relay's thread, so the listener and timer, children of this object, live there
    // too. Port 0 lets the system choose a free port. A failed listen returns 0 before the clock
    // and pump are started.
    quint16 listen()
    {
        m_listener = new QTcpServer(this);
        if (!m_listener->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_listener, &QTcpServer::newConnection, this, &RelayPipes::accept);
        m_clock.start();
        m_pump = new QTimer(this);
        m_pump->setInterval(5);
        connect(m_pump, &QTimer::timeout, this, &RelayPipes::pump);
        m_pump->start();
        return m_listener->serverPort();
    }

    // Atomic because the test's thread sets them while chunk and pump read them on the relay's
    // thread.
    std::atomic_bool frozen{false};
    std::atomic_int delay{0};

    void cutAll()
    {
        // Set before closing, so accept turns away any connection that arrives from now until
        // restore.
        m_cut = true;
        for (const auto &p : m_pipes) {
            if (p->client) {
                // Dropping this object's connections first keeps the disconnected handlers from
                // writing into pipes that are being cleared.
                p->client->disconnect(this);
                p->client->abort();
                p->client->deleteLater();
            }
            if (p->server) {
                p->server->disconnect(this);
                p->server->abort();
                p->server->deleteLater();
            }
        }
        m_pipes.clear();
    }
    void restore() { m_cut = false; }

private:
    struct Chunk
    {
        // Milliseconds on m_clock at which the bytes may be passed on.
        qint64 due = 0;
        QByteArray bytes;
    };
    struct Pipe
    {
        // QPointer turns null once the socket is destroyed, and pump treats a null side as a
        // finished pipe.
        QPointer<QTcpSocket> client;
        QPointer<QLocalSocket> server;
        std::deque<Chunk> toServer, toClient;
        bool clientClosed = false, serverClosed = false;
    };

    void accept()
    {
        while (QTcpSocket *client = m_listener->nextPendingConnection()) {
            if (m_cut) {
                client->abort();
                client->deleteLater();
                continue;
            }
            // m_pipes owns the Pipe, and the lambdas keep only the raw pointer. That pointer stays
            // usable because every path that erases a pipe first cuts the sockets' connections to
            // this.
            auto pipe = std::make_shared<Pipe>();
            pipe->client = client;
            pipe->server = new QLocalSocket(this);
            Pipe *p = pipe.get();
            connect(client, &QTcpSocket::readyRead, this, [this, p] { p->toServer.push_back(chunk(p->client->readAll())); });
            connect(p->server, &QLocalSocket::readyRead, this,
                    [this, p] { p->toClient.push_back(chunk(p->server->readAll())); });
            connect(client, &QTcpSocket::disconnected, this, [p] { p->clientClosed = true; });
            connect(p->server, &QLocalSocket::disconnected, this, [p] { p->serverClosed = true; });
            p->server->connectToServer(m_serverSocket);
            m_pipes.push_back(pipe);
        }
    }

    // The delay is read when the bytes arrive: with the clock at 1000 and slow(200) set, the chunk
    // is due at 1200. A later slow() leaves chunks already queued as they are.
    Chunk chunk(const QByteArray &bytes) const { return Chunk{m_clock.elapsed() + delay.load(), bytes}; }

    // Passes on what is due; a side that closed closes the other once all
    // it sent has arrived. Frozen, nothing moves and nothing closes.
    void pump()
    {
        if (frozen)
            return;
        const qint64 now = m_clock.elapsed();
        for (auto it = m_pipes.begin(); it != m_pipes.end();) {
            Pipe &p = **it;
            // Only the front chunk is tested, so a chunk that is not yet due holds back everything
            // behind it and bytes keep their order.
            while (!p.toServer.empty() && p.toServer.front().due <= now && p.server) {
                p.server->write(p.toServer.front().bytes);
                p.toServer.pop_front();
            }
            while (!p.toClient.empty() && p.toClient.front().due <= now && p.client) {
                p.client->write(p.toClient.front().bytes);
                p.toClient.pop_front();
            }
            // Done when one side closed and everything it sent has gone on, for example the client
            // left and toServer is empty.
            const bool done = (p.clientClosed && p.toServer.empty()) || (p.serverClosed && p.toClient.empty());
            if (done || !p.client || !p.server) {
                if (p.client) {
                    p.client->disconnect(this);
                    p.client->disconnectFromHost();
                    p.client->deleteLater();
                }
                if (p.server) {
                    p.server->disconnect(this);
                    p.server->disconnectFromServer();
                    p.server->deleteLater();
                }
                // Erasing releases the last shared_ptr, which frees the Pipe.
                it = m_pipes.erase(it);
            } else {
                ++it;
            }
        }
    }

    QString m_serverSocket;
    QTcpServer *m_listener = nullptr;
    QTimer *m_pump = nullptr;
    QElapsedTimer m_clock;
    std::vector<std::shared_ptr<Pipe>> m_pipes;
    bool m_cut = false;
};

LinkRelay::LinkRelay(const QString &serverSocket)
{
    m_pipes = new RelayPipes(serverSocket);
    // The move happens before the thread starts, and the finished signal hands RelayPipes to
    // deleteLater on that thread.
    m_pipes->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_pipes, &QObject::deleteLater);
    m_thread.start();
    // Blocking, so m_port is set before the constructor returns.
    QMetaObject::invokeMethod(m_pipes, [this] { m_port = m_pipes->listen(); }, Qt::BlockingQueuedConnection);
}

LinkRelay::~LinkRelay()
{
    // Quitting ends the loop; the wait lets the finished connection delete RelayPipes and its
    // sockets first.
    m_thread.quit();
    m_thread.wait();
}

QString LinkRelay::uri(const QString &database) const
{
    return QStringLiteral("postgresql://kasse@127.0.0.1:%1/%2").arg(m_port).arg(database);
}

void LinkRelay::freeze()
{
    // No round trip to the relay's thread: pump sees the flag at its next tick.
    m_pipes->frozen = true;
}

void LinkRelay::thaw()
{
    m_pipes->frozen = false;
}

void LinkRelay::slow(int ms)
{
    m_pipes->delay = ms;
}

void LinkRelay::cut()
{
    // Blocking, so every connection is gone when cut returns.
    QMetaObject::invokeMethod(m_pipes, [p = m_pipes] { p->cutAll(); }, Qt::BlockingQueuedConnection);
}

void LinkRelay::restore()
{
    QMetaObject::invokeMethod(m_pipes, [p = m_pipes] { p->restore(); }, Qt::BlockingQueuedConnection);
}
