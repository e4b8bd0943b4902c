// The program at the box office, as the crash tests kill it: the real window
// on a recovery folder named on the command line, working through the fixed
// sequence of changes (crashsequence.h). It prints, each line flushed at
// once:
//   "asked <n>"       with --offer: how many recovery questions it was asked at start
//   "ready <ms>"      the window stands, the first change follows
//   "done <k> <ms>"   change k is complete
//   "end <ms>"        all changes are made; it waits to be killed
// where <ms> is the wall clock in ms since the epoch. Questions are
// answered "Ja", printers write into files that cannot be made.
#include "crashsequence.h"
#include "fakedialogs.h"
#include "testprinters.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QDateTime>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray now()
{
    return QByteArray::number(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    // Every start begins as a new installation would: no titles, size or
    // file kept from an earlier run, and nothing of the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ConcertDocument model;
    FakeDialogs dialogs;
    TestPrinters printers;
    TFormMain w(model, &dialogs, &printers, args.at(1));
    w.show();
    if (args.contains(QStringLiteral("--offer"))) {
        w.offerRecovery();
        say("asked " + QByteArray::number(dialogs.questions.size()));
    }
    say("ready " + now());

    int k = 0;
    QTimer step;
    step.setSingleShot(true);
    QObject::connect(&step, &QTimer::timeout, [&] {
        ++k;
        crashsequence::applyChange(w, k);
        say("done " + QByteArray::number(k) + ' ' + now());
        if (k < crashsequence::kChanges)
            step.start(crashsequence::pauseBefore(k + 1));
        else
            say("end " + now());
    });
    step.start(crashsequence::pauseBefore(1));
    // Never outlives a test that died before killing it.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
