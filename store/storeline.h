#pragma once

#include <QMutex>
#include <QtGlobal>

#include <atomic>

// What the window's thread and the store's thread share. The socket of the
// store's connection: a server or a network that has stopped answering holds
// the store's thread inside a statement, and only closing the socket from
// outside lets it go (a stopped server never answers a cancel). And the
// generation of steps still wanted: each refusal the window hears of ends a
// generation, and a step handed over before it is written no more.
class StoreLine
{
public:
    // The store's thread, once connected and before closing.
    void attach(int socket);
    void detach();
    // Any thread: shuts the connection's socket down; false when there is
    // none. The store's thread then finds its connection gone.
    bool cut();

    quint64 generation() const { return m_generation.load(); }
    // The generation after a refusal: what was handed over before is stale.
    quint64 nextGeneration() { return ++m_generation; }

private:
    QMutex m_lock; // the socket is not closed while it is being cut
    int m_socket = -1;
    std::atomic<quint64> m_generation{1};
};
