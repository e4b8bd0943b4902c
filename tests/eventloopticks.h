#pragma once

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
