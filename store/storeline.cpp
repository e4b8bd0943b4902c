#include "storeline.h"

#include <sys/socket.h>

void StoreLine::attach(int socket)
{
    QMutexLocker locker(&m_lock);
    m_socket = socket;
}

void StoreLine::detach()
{
    QMutexLocker locker(&m_lock);
    m_socket = -1;
}

bool StoreLine::cut()
{
    QMutexLocker locker(&m_lock);
    if (m_socket < 0)
        return false;
    // Wakes a thread waiting in recv or poll on it; the descriptor itself
    // stays its owner's to close.
    ::shutdown(m_socket, SHUT_RDWR);
    return true;
}
