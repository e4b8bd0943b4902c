#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class QTcpServer;
class RelayPipes;

// A network path between a desk and its server, in a test: a TCP port on
// 127.0.0.1 whose connections go on to the server's Unix socket, on a thread
// of its own. It can freeze (nothing passes, nothing closes, until thawed),
// slow down (each chunk waits) and be cut (every connection closed, new
// ones refused until restored).
class LinkRelay
{
public:
    explicit LinkRelay(const QString &serverSocket);
    ~LinkRelay();
    LinkRelay(const LinkRelay &) = delete;
    LinkRelay &operator=(const LinkRelay &) = delete;

    // 0 when it could not listen.
    quint16 port() const { return m_port; }
    // postgresql://kasse@127.0.0.1:<port>/<database>
    QString uri(const QString &database) const;

    void freeze();
    void thaw();
    void slow(int ms);
    void cut();
    void restore();

private:
    QThread m_thread;
    RelayPipes *m_pipes = nullptr;
    quint16 m_port = 0;
};
