/*
 * Debounces saves with a single-shot QTimer. changed() restarts the timer, and m_sinceFirstChange,
 * started at the first change of a burst, caps the total wait. fire stops the timer before saving.
 */
#include "autosavetimer.h"

#include <algorithm>

AutosaveTimer::AutosaveTimer(std::function<void()> save, int quietMs, int longestDelayMs, QObject *parent)
    : QObject(parent)
    , m_save(std::move(save))
    , m_quietMs(quietMs)
    , m_longestDelayMs(std::max(quietMs, longestDelayMs))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutosaveTimer::fire);
}

void AutosaveTimer::changed()
{
    if (!m_timer.isActive())
        m_sinceFirstChange.start();
    const qint64 left = m_longestDelayMs - m_sinceFirstChange.elapsed();
    // With a quiet time of 1000 and a longest delay of 2000, a change 1800 ms into a burst sets
    // 200 ms. The wait is never more than the quiet time and never less than 0.
    m_timer.start(int(std::clamp<qint64>(left, 0, m_quietMs)));
}

void AutosaveTimer::flushNow()
{
    if (m_timer.isActive())
        fire();
}

void AutosaveTimer::cancel()
{
    m_timer.stop();
}

void AutosaveTimer::fire()
{
    m_timer.stop();
    if (m_save)
        m_save();
}
