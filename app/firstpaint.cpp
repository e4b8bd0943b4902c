#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Sees the window's first paint event and ends the process once it has been
// handled: the end is queued, so it comes after the window and its children
// have painted and the picture has gone to the screen. The process ends at
// once, as if killed there: what the user waits for ends with the painted
// window, and a benchmark run should not close the window (which keeps its
// size in the user's settings) or take its time tearing it down.
class QuitAfterPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void quitAfterFirstPaintIfAsked(QWidget *window)
{
    if (!window || qEnvironmentVariable("PV_QUIT_AFTER_FIRST_PAINT") != QLatin1String("1"))
        return;
    window->installEventFilter(new QuitAfterPaint(window));
}
