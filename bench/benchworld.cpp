#include "benchworld.h"

#include "benchdata.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace benchworld {

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
std::map<std::string, double> g_values;

// Notes the first paint event of the watched widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

bool enter()
{
    g_dir = std::make_unique<QTemporaryDir>();
    if (!g_dir->isValid())
        return false;
    if (!QFile::copy(QStringLiteral(PV_TICKET_TEMPLATE), g_dir->filePath(QStringLiteral("EKarteLeer.jpg"))))
        return false;
    return QDir::setCurrent(g_dir->path());
}

QString dir()
{
    return g_dir ? g_dir->path() : QDir::currentPath();
}

QString path(const QString &name)
{
    return QDir(dir()).filePath(name);
}

void record(const std::string &key, double value)
{
    g_values[key] = value;
}

void recordMax(const std::string &key, double value)
{
    auto it = g_values.find(key);
    if (it == g_values.end())
        g_values[key] = value;
    else
        it->second = std::max(it->second, value);
}

void add(const std::string &key, double value)
{
    g_values[key] += value;
}

bool recorded(const std::string &key, double *value)
{
    const auto it = g_values.find(key);
    if (it == g_values.end())
        return false;
    *value = it->second;
    return true;
}

void showAndWaitForPaint(QWidget *widget, QWidget *watched)
{
    PaintWatch watch;
    QWidget *target = watched ? watched : widget;
    target->installEventFilter(&watch);
    widget->show();
    // The filter sees the paint event just before the widget paints; the
    // painting has run by the time processEvents() returns.
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    target->removeEventFilter(&watch);
}

} // namespace benchworld

BenchWindow::BenchWindow(int visitors)
{
    // Autosaves of the benchmark's windows stay in its own folder, never
    // among the user's recovery files.
    form = std::make_unique<TFormMain>(model, &dialogs, nullptr, benchworld::path(QStringLiteral("recovery")));
    if (visitors > 0) {
        BookingState state = model.state();
        state.visitors = benchdata::visitors(visitors);
        state.seats = benchdata::seats(visitors, true);
        model.restore(state, model.title1(), model.title2(), model.fileName(), model.knownFiles());
    }
}
