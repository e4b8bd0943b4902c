#pragma once

#include "concertdocument.h"
#include "tformmain.h"
#include "userdialogs.h"

#include <QPainter>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

namespace benchworld {

// Makes a temporary working directory holding the ticket template and
// changes into it, as the program runs in the operator's folder. Returns
// false when the template cannot be copied.
bool enter();
QString dir();
QString path(const QString &name);

// Values that are not times (sizes, worst cases), kept beside the timings
// under the same names the table rows use.
void record(const std::string &key, double value);
void recordMax(const std::string &key, double value);
void add(const std::string &key, double value);
bool recorded(const std::string &key, double *value);

// Shows the widget and returns once watched (the widget itself if null) has
// been painted.
void showAndWaitForPaint(QWidget *widget, QWidget *watched = nullptr);

} // namespace benchworld

// Answers every question of the window without a modal loop: Yes, and every
// print dialog confirmed.
class QuietDialogs : public UserDialogs
{
public:
    int errors = 0;
    bool confirm(QWidget *, const QString &) override { return true; }
    void error(QWidget *, const QString &) override { ++errors; }
    void information(QWidget *, const QString &) override {}
    SaveAnswer askSaveBeforeClose(QWidget *, const QString &) override { return Discard; }
    int choose(QWidget *, const QString &, const QStringList &, int defaultButton) override { return defaultButton; }
    QString openFileName(QWidget *, const QString &) override { return QString(); }
    QString saveFileName(QWidget *, const QString &) override { return QString(); }
    bool print(QWidget *, QPrinter *) override { return true; }
    bool password(QWidget *, const QString &, QString *) override { return false; }
};

// The smallest window the program could be: one widget that paints itself
// white.
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }
};

// A window on a state of its own with the given number of visitors, who
// hold two of every three seats (none: the state of a fresh start). Made
// once per benchmark and kept to the end of the process: widgets must not
// outlive the application object in a static destructor.
struct BenchWindow
{
    QuietDialogs dialogs;
    ConcertDocument model;
    const BookingState &state = model.state();
    std::unique_ptr<TFormMain> form;

    explicit BenchWindow(int visitors);
};
