#pragma once

// A window that waits on the network stops its event loop for seconds (the
// link frozen, the server stopped); a turning one ticks every few ms, 10 to
// 25 ms apart on this machine's tests. The tests fail a gap above this, far
// from both, so a loaded machine's scheduler is not taken for a waiting
// window (the failing gap is printed, so a slow one is seen).
constexpr qint64 WaitingWindowGap = 400;

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The gaps between the ticks of a timer on the test's thread, the window's
// in the program: how long the event loop was held up.
class Ticks
{
public:
    Ticks()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_since.restart());
        });
        restart();
        m_timer.start();
    }
    void restart()
    {
        m_since.start();
        m_longest = 0;
    }
    qint64 longest() const { return qMax(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};
