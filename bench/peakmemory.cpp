/*
 * Runs one measured task in a fresh child process and reports its peak resident memory, so no
 * figure inherits the peak of an earlier one. measure, in the parent, starts this same executable
 * with --peak-memory, the mode and the file, once per run. It reads the kB number each child
 * prints on stdout and returns the median. runChild, in the child, builds either the full main
 * window or a bare one, waits for its paint, optionally reads the file and types edits, then
 * prints selfPeakKb. Any failure in a child gives exit code 2, which makes measure return -1.
 */
#include "windowcontrols.h"
#include "peakmemory.h"

#include "benchworld.h"
#include "concertdocument.h"
#include "planview.h"
#include "seatplanpage.h"
#include "tformmain.h"
#include "visitorpage.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace peakmemory {

long selfPeakKb()
{
    // VmHWM is the Linux high-water mark of resident memory; where /proc cannot be opened the
    // result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line reads like "VmHWM:   123456 kB": after the six-character tag and trimming, the
        // first space-separated token is the number in kB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

int runChild(const QString &mode, const QString &file)
{
    QuietDialogs dialogs;
    QTemporaryDir recoveryDir; // autosaves stay out of the user's folder
    ConcertDocument state;
    // Declared outside the branches so whatever a mode builds stays alive until the peak is
    // printed at the end.
    std::unique_ptr<TFormMain> window;
    BareWindow bare;
    QByteArray bytes;
    if (mode.startsWith(QLatin1String("window"))) {
        window = std::make_unique<TFormMain>(state, &dialogs, nullptr, recoveryDir.path());
        benchworld::showAndWaitForPaint(window.get(), control<PlanView>(window, "planView"));
        // Every mode starting with "window-read", and also "window-edits", reads the file first,
        // so the edits work on loaded data.
        if (mode.startsWith(QLatin1String("window-read")) || mode == QLatin1String("window-edits")) {
            control<QLineEdit>(window, "fileNameEdit")->setText(file);
            if (!window->actions->readData())
                return 2;
            // Lets the views refresh from the read data before the peak is taken.
            QApplication::processEvents();
        }
        // Twenty names typed and left, each a step of its own.
        if (mode == QLatin1String("window-edits")) {
            for (int i = 1; i <= 20; ++i) {
                // Indexes 400, 800, … 8000 spread the twenty edits over the list.
                window->model().setCurrent(i * 400);
                control<QLineEdit>(window, "nameEdit")->setText(QStringLiteral("Geänderter Name %1").arg(i));
                window->model().endEditStep();
                QApplication::processEvents();
            }
        }
    } else if (mode.startsWith(QLatin1String("bare"))) {
        bare.resize(424, 640);
        benchworld::showAndWaitForPaint(&bare);
        if (mode == QLatin1String("bare-read")) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return 2;
            bytes = f.readAll();
        }
    } else {
        return 2;
    }
    // Printed only after all of the mode's work; the parent reads this single line as the figure.
    QTextStream(stdout) << selfPeakKb() << Qt::endl;
    return 0;
}

long measure(const QString &mode, const QString &file, int runs)
{
    std::vector<long> peaks;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peak-memory"), mode, file});
        // A child that runs past 60 seconds or exits nonzero makes the whole measurement -1,
        // discarding the runs before it.
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return -1;
        peaks.push_back(child.readAllStandardOutput().trimmed().toLong());
    }
    std::sort(peaks.begin(), peaks.end());
    // For an even count this is the upper middle: with 4 sorted peaks it takes index 2. Zero runs
    // give -1.
    return peaks.empty() ? -1 : peaks[peaks.size() / 2];
}

} // namespace peakmemory
