#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Calls the save function once the changes have paused for the quiet time,
// but never later than the longest delay after the first change not yet
// saved, so steady typing is saved too. The window calls changed() after
// each change and flushNow() before printing.
class AutosaveTimer : public QObject
{
    Q_OBJECT
public:
    explicit AutosaveTimer(std::function<void()> save, int quietMs = 1000, int longestDelayMs = 2000,
                           QObject *parent = nullptr);

    // A change happened: the save is due after the quiet time.
    void changed();
    // Saves at once if a save is due (before printing); nothing otherwise.
    void flushNow();
    // Forgets a due save (after "Daten sichern", when the file is discarded).
    void cancel();
    bool isPending() const { return m_timer.isActive(); }

private:
    void fire();

    std::function<void()> m_save;
    int m_quietMs;
    int m_longestDelayMs;
    QTimer m_timer;
    QElapsedTimer m_sinceFirstChange;
};
