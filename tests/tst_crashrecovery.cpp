// The program killed with SIGKILL in the middle of the box office's work
// (crashchild), started again on the same recovery folder: after "Ja" the
// state is the one after the last completed change, or at most the changes
// of the last two seconds are missing. Also: a kill before any change, "Nein",
// and two copies on one folder.
#include "appsettings.h"
#include "crashsequence.h"
#include "fakedialogs.h"
#include "recoverytexts.h"
#include "snapshot.h"
#include "testprinters.h"
#include "testsettings.h"
#include "workingdir.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSettings>
#include <QtTest>

#include <memory>
#include <vector>

using crashsequence::kChanges;
using crashsequence::State;

namespace {

// Autosave writes at most two seconds after the first unsaved change. On a
// loaded machine with two cores the timer and the write may come late, so
// the test allows half a second more.
constexpr qint64 kLostAtMostMs = 2000 + 500;

qint64 wallClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A child at work, and what it has said so far.
struct Child
{
    QProcess process;
    QString folder;
    QByteArray pending;
    qint64 readyAt = 0;                     // parent's clock when "ready" arrived
    std::vector<qint64> doneAt = std::vector<qint64>(kChanges + 1, 0); // child's clock per change
    int lastDone = 0;
    bool ended = false;
    int asked = -1;

    void start(const QString &recoveryFolder, bool offer = false)
    {
        folder = recoveryFolder;
        QStringList args{folder};
        if (offer)
            args << QStringLiteral("--offer");
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/crashchild"), args);
    }

    // Takes in the lines that have arrived.
    void read()
    {
        pending += process.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(nl).split(' ');
            pending.remove(0, nl + 1);
            if (words.value(0) == "ready" && !readyAt)
                readyAt = wallClock();
            else if (words.value(0) == "asked")
                asked = words.value(1).toInt();
            else if (words.value(0) == "end")
                ended = true;
            else if (words.value(0) == "done" && words.size() == 3) {
                const int k = words[1].toInt();
                if (k >= 1 && k <= kChanges) {
                    doneAt[std::size_t(k)] = words[2].toLongLong();
                    lastDone = std::max(lastDone, k);
                }
            }
        }
    }

    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(20);
            read();
        }
        return true;
    }

    // SIGKILL; returns the moment (wall clock).
    qint64 kill()
    {
        const qint64 at = wallClock();
        process.kill();
        process.waitForFinished(5000);
        read();
        return at;
    }

    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// The program started again on the folder, with the question answered.
struct Restart
{
    ConcertDocument model;
    FakeDialogs dialogs;
    TestPrinters printers;
    std::unique_ptr<TFormMain> form;

    Restart(const QString &folder, bool answer)
    {
        // The crashed copy began with nothing kept, like this start.
        AppSettings().clear();
        dialogs.confirmAnswer = answer;
        form = std::make_unique<TFormMain>(model, &dialogs, &printers, folder);
        form->offerRecovery();
    }
    State state() { return crashsequence::stateOf(*form); }
};

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList recoveryFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files, QDir::Name);
}

// The child's recovery file holds the state after change k.
bool fileHolds(const QString &path, const State &expected)
{
    QFile f(path);
    RecoverySnapshot s;
    QString error;
    return f.open(QIODevice::ReadOnly) && parseSnapshot(f.readAll(), &s, &error) && s.data == expected.data
           && s.prices == expected.prices && s.variant == expected.variant && s.title1 == expected.title1
           && s.title2 == expected.title2 && s.fileName == expected.fileName;
}

} // namespace

class TstCrashRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killAtManyMoments();
    void killBeforeAnyChange();
    void noKeepsTheFileAside();
    void twoCopiesOnOneFolder();

private:
    // The state after each change, index 0 the fresh start.
    int matchingChange(const State &s) const;
    WorkingDirWithTemplate m_workDir;
    QTemporaryDir m_folders;
    std::vector<State> m_after;
};

void TstCrashRecovery::initTestCase()
{
    QVERIFY(m_workDir.enter());
    QVERIFY(m_folders.isValid());
    // The sequence starts from the program's own titles, whatever an earlier
    // run kept, and nothing of the user's is read.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folders.filePath(QStringLiteral("settings")));
    ConcertDocument model;
    FakeDialogs dialogs;
    TestPrinters printers;
    QTemporaryDir own;
    TFormMain w(model, &dialogs, &printers, own.path());
    m_after.push_back(crashsequence::stateOf(w));
    for (int k = 1; k <= kChanges; ++k) {
        crashsequence::applyChange(w, k);
        m_after.push_back(crashsequence::stateOf(w));
        // Each change must be told apart from every earlier one.
        for (int j = 0; j < k; ++j)
            QVERIFY2(!(m_after[std::size_t(j)] == m_after.back()), qPrintable(QStringLiteral("change %1 gives the state of %2").arg(k).arg(j)));
    }
}

int TstCrashRecovery::matchingChange(const State &s) const
{
    for (int j = int(m_after.size()) - 1; j >= 0; --j)
        if (m_after[std::size_t(j)] == s)
            return j;
    return -1;
}

void TstCrashRecovery::killAtManyMoments()
{
    // The moments are spread from the first change to a while after the
    // last, when the last autosave is long written; a few children run at
    // once, each on a folder of its own.
    constexpr int kMoments = 36;
    constexpr int kAtOnce = 4;
    qint64 sequenceMs = 0;
    for (int k = 1; k <= kChanges; ++k)
        sequenceMs += crashsequence::pauseBefore(k);
    const qint64 spanMs = sequenceMs + 1500;

    struct Moment
    {
        std::unique_ptr<Child> child;
        qint64 offsetMs = 0;
        qint64 killedAt = 0;
    };
    std::vector<Moment> moments(kMoments);
    for (int i = 0; i < kMoments; ++i) {
        moments[std::size_t(i)].offsetMs = spanMs * i / (kMoments - 1);
        moments[std::size_t(i)].child = std::make_unique<Child>();
    }

    QElapsedTimer total;
    total.start();
    int next = 0;
    int running = 0;
    int finished = 0;
    while (finished < kMoments) {
        QVERIFY2(total.elapsed() < 50000, "the children did not end in time");
        while (running < kAtOnce && next < kMoments) {
            Moment &m = moments[std::size_t(next)];
            m.child->start(m_folders.filePath(QStringLiteral("moment%1").arg(next)));
            ++next;
            ++running;
        }
        for (Moment &m : moments) {
            Child &c = *m.child;
            if (c.process.state() == QProcess::NotRunning || m.killedAt)
                continue;
            c.read();
            if (c.readyAt && wallClock() >= c.readyAt + m.offsetMs) {
                m.killedAt = c.kill();
                --running;
                ++finished;
            }
        }
        QTest::qWait(2);
    }

    int offered = 0, exact = 0, lostChanges = 0;
    qint64 lostMs = 0;
    for (int i = 0; i < kMoments; ++i) {
        Moment &m = moments[std::size_t(i)];
        Child &c = *m.child;
        QVERIFY2(c.readyAt, qPrintable(QStringLiteral("moment %1: the child never stood").arg(i)));
        Restart r(c.folder, true);
        const int j = matchingChange(r.state());
        const QString where = QStringLiteral("moment %1 (%2 ms, %3 changes done): ").arg(i).arg(m.offsetMs).arg(c.lastDone);
        QVERIFY2(j >= 0, qPrintable(where + "the restored state is none of the sequence"));
        QVERIFY2(j <= c.lastDone, qPrintable(where + QStringLiteral("restored change %1, not yet done").arg(j)));
        QVERIFY2(r.dialogs.questions.size() <= 1, qPrintable(where + r.dialogs.questions.join(u'|')));
        if (r.dialogs.questions.isEmpty()) {
            QVERIFY2(j == 0, qPrintable(where + "a state came back without the question"));
        } else {
            ++offered;
            static const QRegularExpression question(QStringLiteral(
                "^Das Programm wurde nicht ordentlich beendet\\. Ungesicherte Änderungen vom "
                "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d wiederherstellen\\?$"));
            QVERIFY2(question.match(r.dialogs.questions[0]).hasMatch(), qPrintable(r.dialogs.questions[0]));
            QVERIFY2(r.model.hasUnsavedChanges() || j == 0, qPrintable(where + "restored state counts as saved"));
        }
        QVERIFY2(r.dialogs.errors.isEmpty(), qPrintable(where + r.dialogs.errors.join(u'|')));
        if (j == c.lastDone) {
            ++exact;
            continue;
        }
        // The oldest change lost was completed at most two seconds (with the
        // margin) before the kill.
        const qint64 age = m.killedAt - c.doneAt[std::size_t(j + 1)];
        QVERIFY2(age <= kLostAtMostMs,
                 qPrintable(where + QStringLiteral("restored change %1, change %2 was done %3 ms before the kill")
                                        .arg(j).arg(j + 1).arg(age)));
        lostChanges = std::max(lostChanges, c.lastDone - j);
        lostMs = std::max(lostMs, age);
    }
    qInfo("kill test: %d moments killed with SIGKILL over %lld ms of work (%d changes, one every 50-150 ms); "
          "%d offered a state to restore, %d restored the last completed change exactly; lost at most %d changes, "
          "the oldest lost done %lld ms before the kill (allowed %lld ms: 2 s and a margin for a loaded machine); "
          "%lld ms in all",
          kMoments, (long long)spanMs, kChanges, offered, exact, lostChanges, (long long)lostMs,
          (long long)kLostAtMostMs, (long long)total.elapsed());
}

void TstCrashRecovery::killBeforeAnyChange()
{
    const QString folder = m_folders.filePath(QStringLiteral("before"));
    Child c;
    c.start(folder);
    QVERIFY(c.waitFor([&] { return c.readyAt != 0; }));
    c.kill();
    QCOMPARE(c.lastDone, 0);
    Restart r(folder, true);
    QVERIFY2(r.dialogs.questions.isEmpty(), qPrintable(r.dialogs.questions.join(u'|')));
    QVERIFY(r.dialogs.errors.isEmpty());
    QVERIFY(r.state() == m_after[0]);
    QVERIFY(!r.model.hasUnsavedChanges());
}

void TstCrashRecovery::noKeepsTheFileAside()
{
    const QString folder = m_folders.filePath(QStringLiteral("nein"));
    Child c;
    c.start(folder);
    // Killed once the whole sequence is in its recovery file.
    QVERIFY(c.waitFor([&] {
        const QStringList files = recoveryFilesIn(folder);
        return c.ended && files.size() == 1 && fileHolds(folder + u'/' + files[0], m_after[kChanges]);
    }));
    c.kill();
    const QString file = recoveryFilesIn(folder).value(0);
    QFile f(folder + u'/' + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    {
        Restart r(folder, false);
        QCOMPARE(r.dialogs.questions.size(), 1);
        QVERIFY(r.state() == m_after[0]);
        QVERIFY(!r.model.hasUnsavedChanges());
    }
    // Kept under a name with its time, byte for byte; nothing is gone.
    const QStringList kept = filesIn(folder).filter(QStringLiteral("-kept-"));
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept[0].startsWith(QFileInfo(file).completeBaseName() + QStringLiteral("-kept-")), qPrintable(kept[0]));
    QFile k(folder + u'/' + kept[0]);
    QVERIFY(k.open(QIODevice::ReadOnly));
    QCOMPARE(k.readAll(), bytes);
    QVERIFY(!recoveryFilesIn(folder).contains(file));

    // Never offered again.
    Restart again(folder, true);
    QVERIFY(again.dialogs.questions.isEmpty());
    QVERIFY(again.state() == m_after[0]);
    QVERIFY(QFile::exists(folder + u'/' + kept[0]));
}

void TstCrashRecovery::twoCopiesOnOneFolder()
{
    const QString folder = m_folders.filePath(QStringLiteral("two"));
    Child a, b;
    a.start(folder, true);
    QVERIFY(a.waitFor([&] { return !recoveryFilesIn(folder).isEmpty(); }));
    const QString fileA = recoveryFilesIn(folder).value(0);
    // The second copy starts while the first runs with its file written.
    b.start(folder, true);
    QVERIFY(b.waitFor([&] { return recoveryFilesIn(folder).size() == 2; }));
    QCOMPARE(a.asked, 0);
    QCOMPARE(b.asked, 0);

    // A third copy while both run is offered nothing either, and takes
    // nothing away.
    {
        Restart third(folder, true);
        QVERIFY2(third.dialogs.questions.isEmpty(), qPrintable(third.dialogs.questions.join(u'|')));
        QVERIFY(third.state() == m_after[0]);
        QVERIFY(recoveryFilesIn(folder).contains(fileA));
        QCOMPARE(filesIn(folder).filter(QStringLiteral("-kept-")).size(), 0);
    }

    // Once the first is killed, its file is offered, and only its.
    const qint64 killedAt = a.kill();
    {
        Restart after(folder, true);
        QCOMPARE(after.dialogs.questions.size(), 1);
        const int j = matchingChange(after.state());
        QVERIFY(j >= 1 && j <= a.lastDone);
        if (j < a.lastDone)
            QVERIFY(killedAt - a.doneAt[std::size_t(j + 1)] <= kLostAtMostMs);
        QVERIFY(!recoveryFilesIn(folder).contains(fileA)); // adopted by the new copy
    }
    // The second copy went on all the while, its file untouched by the others.
    QVERIFY(b.process.state() == QProcess::Running);
    QVERIFY(b.waitFor([&] { return b.lastDone >= 1; }));
    QCOMPARE(recoveryFilesIn(folder).size(), 2); // b's, and the one the restart adopted and left behind
}

QTEST_MAIN(TstCrashRecovery)
#include "tst_crashrecovery.moc"
