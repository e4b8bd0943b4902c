#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Sees the window's first paint event and quits once it has been handled:
// the quit is queued, so it runs after the window and its children have
// painted and the picture has gone to the screen.
class QuitAfterPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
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
