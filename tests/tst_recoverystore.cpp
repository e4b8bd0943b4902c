// The folder of recovery files: each running copy its own locked file, the
// files of crashed runs found at start and never those of running copies,
// damaged files kept aside, a folder that cannot be written reported, and
// the autosave timer.
#include "autosavetimer.h"
#include "recoverydata.h"
#include "recoverystore.h"
#include "recoverytexts.h"
#include "testdata.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

namespace {

QString childProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/recoverychild");
}

// Starts the child copy in mode on folder; returns its recovery file once
// it has written it, empty if it did not.
QString startChild(QProcess &child, const char *mode, const QString &folder)
{
    child.start(childProgram(), {QString::fromLatin1(mode), folder});
    if (!child.waitForStarted(10000) || !child.waitForReadyRead(20000))
        return QString();
    while (!child.canReadLine() && child.waitForReadyRead(5000)) {
    }
    return QString::fromLocal8Bit(child.readLine()).trimmed();
}

void killChild(QProcess &child)
{
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
}

bool sameState(const RecoverySnapshot &a, const RecoverySnapshot &b)
{
    return serializeSnapshot(a) == serializeSnapshot(b);
}

} // namespace

class TstRecoveryStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writeLoadDiscard();
    void twoCopiesInOneFolder();
    void crashedCopyIsFoundAndKeptAside();
    void killedWritesLeaveAWholeFile();
    void damagedFile_data();
    void damagedFile();
    void leftoverIsAsideWhileRead();
    void folderCannotBeWritten_data();
    void folderCannotBeWritten();
    void autosaveTimer();
};

void TstRecoveryStore::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFileInfo(childProgram()).isExecutable(), qPrintable(childProgram()));
    QVERIFY(RecoveryStore::defaultFolder().endsWith(QLatin1String("/recovery")));
    QVERIFY(RecoveryStore::defaultFolder().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// The folder is made on the first write; the file holds exactly the
// snapshot's bytes; another copy reads it back; discard and the end of the
// copy leave nothing behind.
void TstRecoveryStore::writeLoadDiscard()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("daten/recovery"));
    const RecoverySnapshot first = recoveryState(false);
    const RecoverySnapshot second = recoveryState(true);
    {
        RecoveryStore store(folder);
        QVERIFY(store.leftovers().isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        QString error;
        QVERIFY2(store.write(first, &error), qPrintable(error));
        QCOMPARE(fileBytes(store.filePath()), serializeSnapshot(first));
        QVERIFY2(store.write(second, &error), qPrintable(error));
        QCOMPARE(fileBytes(store.filePath()), serializeSnapshot(second));
        QVERIFY(QRegularExpression(QStringLiteral("^pv-\\d+-[0-9a-f]{8}\\.recovery$"))
                    .match(QFileInfo(store.filePath()).fileName())
                    .hasMatch());
        QCOMPARE(entries(folder), QStringList({QFileInfo(store.filePath()).fileName(),
                                               QFileInfo(store.filePath()).fileName() + ".lock"}));

        RecoverySnapshot back;
        QVERIFY2(store.load(store.filePath(), &back, &error), qPrintable(error));
        QVERIFY(sameState(back, second));

        store.discard();
        QVERIFY(!QFileInfo::exists(store.filePath()));
        QVERIFY2(store.write(first, &error), qPrintable(error)); // goes on after a save
        store.discard();
    }
    QCOMPARE(entries(folder), QStringList());
}

void TstRecoveryStore::twoCopiesInOneFolder()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    auto a = std::make_unique<RecoveryStore>(folder);
    RecoveryStore b(folder);
    QString error;
    QVERIFY(a->write(recoveryState(false), &error));
    QVERIFY(b.write(recoveryState(true), &error));
    QVERIFY(a->filePath() != b.filePath());
    QVERIFY(a->leftovers().isEmpty());
    QVERIFY(b.leftovers().isEmpty());
    QVERIFY(sameState([&] { RecoverySnapshot s; b.load(a->filePath(), &s, &error); return s; }(),
                      recoveryState(false)));

    // A ends without discard, as after a crash: its file is B's leftover.
    const QString fileOfA = a->filePath();
    a.reset();
    QCOMPARE(b.leftovers(), QStringList{fileOfA});
    QCOMPARE(b.leftovers(), QStringList{fileOfA}); // asking again is the same

    // While B decides, a third copy is not offered the same file.
    RecoveryStore c(folder);
    QVERIFY(c.leftovers().isEmpty());

    // "Ja": B takes the state over as its own file.
    RecoverySnapshot restored;
    QVERIFY2(b.load(fileOfA, &restored, &error), qPrintable(error));
    QVERIFY(sameState(restored, recoveryState(false)));
    QVERIFY2(b.adopt(fileOfA, &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(fileOfA));
    QCOMPARE(fileBytes(b.filePath()), serializeSnapshot(recoveryState(false)));
    QVERIFY(c.leftovers().isEmpty());
    QVERIFY(b.leftovers().isEmpty());
}

// A copy in another process is killed: while it runs its file is never
// offered, afterwards it is, reads back whole, and "Nein" keeps it aside
// under a name with its time.
void TstRecoveryStore::crashedCopyIsFoundAndKeptAside()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    QProcess child;
    const QString fileOfChild = startChild(child, "once", folder);
    QVERIFY(!fileOfChild.isEmpty());
    RecoveryStore store(folder);
    QVERIFY(store.leftovers().isEmpty());
    killChild(child);

    QCOMPARE(store.leftovers(), QStringList{fileOfChild});
    RecoverySnapshot s;
    QString error;
    QVERIFY2(store.load(fileOfChild, &s, &error), qPrintable(error));
    QVERIFY(sameState(s, recoveryState(false)));

    const QDateTime written = QFileInfo(fileOfChild).lastModified();
    QString kept;
    QVERIFY2(store.keepAside(fileOfChild, &kept, &error), qPrintable(error));
    QCOMPARE(QFileInfo(kept).fileName(), QFileInfo(fileOfChild).completeBaseName() + QStringLiteral("-kept-")
                                             + written.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QCOMPARE(fileBytes(kept), serializeSnapshot(recoveryState(false)));
    QVERIFY(store.leftovers().isEmpty());
    QVERIFY(RecoveryStore(folder).leftovers().isEmpty());
    QCOMPARE(entries(folder), QStringList{QFileInfo(kept).fileName()});

    // A copy that died before its first write leaves only its lock, which
    // the next look for leftovers tidies away; a running copy's stays.
    QProcess dead, running;
    const QString fileOfDead = startChild(dead, "once", folder);
    const QString fileOfRunning = startChild(running, "once", folder);
    QVERIFY(!fileOfDead.isEmpty() && !fileOfRunning.isEmpty());
    killChild(dead);
    QVERIFY(QFile::remove(fileOfDead));
    QVERIFY(QFile::remove(fileOfRunning));
    QVERIFY(store.leftovers().isEmpty());
    QStringList left = entries(folder);
    left.sort();
    QCOMPARE(left, QStringList({QFileInfo(kept).fileName(), QFileInfo(fileOfRunning).fileName() + ".lock"}));
    killChild(running);
}

// A copy writing the two states in turn is killed at many moments; the
// file it leaves always holds one of them whole.
void TstRecoveryStore::killedWritesLeaveAWholeFile()
{
    QTemporaryDir tmp;
    QElapsedTimer timer;
    {
        RecoveryStore probe(tmp.filePath(QStringLiteral("probe")));
        QString error;
        timer.start();
        QVERIFY(probe.write(recoveryState(true), &error));
        probe.discard();
    }
    const qint64 writeMicros = qMax<qint64>(timer.nsecsElapsed() / 1000, 200);
    const QByteArray first = serializeSnapshot(recoveryState(false));
    const QByteArray second = serializeSnapshot(recoveryState(true));

    QRandomGenerator rng(16);
    const int kills = 40;
    int sawFirst = 0;
    for (int k = 0; k < kills; ++k) {
        const QString folder = tmp.filePath(QString::number(k));
        QProcess child;
        const QString file = startChild(child, "loop", folder);
        QVERIFY(!file.isEmpty());
        QThread::usleep(rng.bounded(quint64(1), quint64(writeMicros * 8)));
        killChild(child);

        RecoveryStore store(folder);
        QCOMPARE(store.leftovers(), QStringList{file});
        const QByteArray bytes = fileBytes(file);
        QVERIFY2(bytes == first || bytes == second, qPrintable(QStringLiteral("kill %1").arg(k)));
        RecoverySnapshot s;
        QString error;
        QVERIFY2(store.load(file, &s, &error), qPrintable(error));
        sawFirst += bytes == first;
    }
    qInfo("%d kills, one write about %lld us: first state %d times, second %d times", kills, writeMicros,
          sawFirst, kills - sawFirst);
}

void TstRecoveryStore::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = serializeSnapshot(recoveryState(true, 20));
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped.at(good.size() / 2) ^ 0x10);
    RecoverySnapshot noData = recoveryState(true, 20);
    noData.data = "1;Müller;Kiel;\r\n"; // the line "***" and the seats are missing
    QTest::newRow("cut short") << good.left(good.size() * 2 / 3) << recoverytexts::cutShort();
    QTest::newRow("one bit changed") << flipped << recoverytexts::damaged();
    QTest::newRow("another version") << QByteArray(good).replace("PV-RECOVERY 1", "PV-RECOVERY 2")
                                     << recoverytexts::otherVersion();
    QTest::newRow("empty") << QByteArray() << recoverytexts::cutShort();
    QTest::newRow("something else") << QByteArray("\x89PNG\r\n\x1a\n") << recoverytexts::notARecoveryFile();
    QTest::newRow("data that do not read") << serializeSnapshot(noData)
                                           << recoverytexts::damaged() + ": Versuch hinter dem Dateiende zu lesen";
    // Whole, with a correct checksum, but holding what the program never wrote.
    RecoverySnapshot negative = recoveryState(true, 20);
    negative.prices = {{18, -5, 12}};
    QTest::newRow("negative category price") << serializeSnapshot(negative) << recoverytexts::damaged();
    RecoverySnapshot high = recoveryState(true, 20);
    high.prices = {{100.01, 15, 12}};
    QTest::newRow("category price above the box's") << serializeSnapshot(high) << recoverytexts::damaged();
    RecoverySnapshot seatPrice = recoveryState(true, 20);
    seatPrice.data.replace(" 9,50\r\n", "-999,99\r\n"); // seat 7, on line 20 + 1 + 7
    QTest::newRow("negative seat price") << serializeSnapshot(seatPrice)
                                         << recoverytexts::damaged() + ": Zeile 28: Preis „-999,99“ ist kleiner als 0";
    RecoverySnapshot number = recoveryState(true, 20);
    number.data.replace("\r\n3;", "\r\n99999999999;");
    QTest::newRow("visitor number too long")
        << serializeSnapshot(number)
        << recoverytexts::damaged() + ": Zeile 3: Besuchernummer „99999999999“ ist zu groß (höchstens 2147483647)";
}

// Found at start, refused with a message, kept aside unchanged; the
// program then starts as usual and writes its own file.
void TstRecoveryStore::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("pv-4242-0badf00d.recovery"));
    QVERIFY(writeFileBytes(file, bytes));

    RecoveryStore store(tmp.path());
    QCOMPARE(store.leftovers(), QStringList{file});
    RecoverySnapshot s = recoveryState(false, 1);
    QString error;
    QVERIFY(!store.load(file, &s, &error));
    QCOMPARE(error, message);
    QVERIFY(sameState(s, recoveryState(false, 1)));

    QString kept;
    QVERIFY2(store.keepAside(file, &kept, &error), qPrintable(error));
    QVERIFY(QRegularExpression(QStringLiteral("^pv-4242-0badf00d-kept-\\d{8}-\\d{6}$"))
                .match(QFileInfo(kept).fileName())
                .hasMatch());
    QCOMPARE(fileBytes(kept), bytes);
    QVERIFY(store.leftovers().isEmpty());
    QVERIFY(store.write(recoveryState(false, 1), &error));

    // A second damaged file of the same time is kept beside the first.
    QVERIFY(writeFileBytes(file, bytes));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QFileInfo(kept).lastModified(), QFileDevice::FileModificationTime));
    }
    QCOMPARE(store.leftovers(), QStringList{file});
    QString kept2;
    QVERIFY(store.keepAside(file, &kept2, &error));
    QCOMPARE(kept2, kept + QStringLiteral("-2"));
    QCOMPARE(fileBytes(kept), bytes);
}

// A leftover is read under its "-kept-" name: one that does not read is
// found there even when the program ends right after reading (nothing else
// called), so the next start does not read it again; one that reads is back
// under its own name to be offered, and after "Nein" kept aside once.
void TstRecoveryStore::leftoverIsAsideWhileRead()
{
    QTemporaryDir tmp;
    const QString bad = tmp.filePath(QStringLiteral("pv-1-00000001.recovery"));
    const QString good = tmp.filePath(QStringLiteral("pv-2-00000002.recovery"));
    QVERIFY(writeFileBytes(bad, "PV-RECOVERY 1\nkaputt"));
    QVERIFY(writeFileBytes(good, serializeSnapshot(recoveryState(true, 20))));
    {
        RecoveryStore store(tmp.path());
        QCOMPARE(store.leftovers().size(), 2);
        RecoverySnapshot s;
        QString error;
        QVERIFY(!store.load(bad, &s, &error));
        QVERIFY(!QFileInfo::exists(bad));
        QVERIFY2(store.load(good, &s, &error), qPrintable(error));
        QVERIFY(sameState(s, recoveryState(true, 20)));
        QVERIFY(QFileInfo::exists(good));
    } // ends as if killed while asking: no keepAside(), no adopt()
    const QStringList names = QDir(tmp.path()).entryList(QDir::Files);
    QCOMPARE(names.size(), 2);
    QVERIFY(names.contains(QStringLiteral("pv-2-00000002.recovery")));
    QVERIFY(names.filter(QRegularExpression(QStringLiteral("^pv-1-00000001-kept-\\d{8}-\\d{6}$"))).size() == 1);

    RecoveryStore next(tmp.path());
    QCOMPARE(next.leftovers(), QStringList{good}); // the bad one is not read again
    RecoverySnapshot s;
    QString error, kept;
    QVERIFY(next.load(good, &s, &error));
    QVERIFY(next.keepAside(good, &kept, &error)); // "Nein"
    QVERIFY(!QFileInfo::exists(good));
    QCOMPARE(fileBytes(kept), serializeSnapshot(recoveryState(true, 20)));
    QVERIFY(next.leftovers().isEmpty());
}

void TstRecoveryStore::folderCannotBeWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder below a regular file") << "below file" << "Ungültiger Dateiname";
    QTest::newRow("folder is a regular file") << "is file" << "Dateizugriff verweigert";
    QTest::newRow("own file is a folder") << "file is folder" << "Dateizugriff verweigert";
    QTest::newRow("name too long") << "long" << "Ungültiger Dateiname";
}

// Write says so with the file layer's message and nothing breaks; once the
// way is clear again, the next write succeeds.
void TstRecoveryStore::folderCannotBeWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString regular = tmp.filePath(QStringLiteral("kein-ordner"));
    QVERIFY(writeFileBytes(regular, "bleibt\n"));
    QString folder;
    if (kind == QLatin1String("below file"))
        folder = regular + QStringLiteral("/recovery");
    else if (kind == QLatin1String("is file"))
        folder = regular;
    else if (kind == QLatin1String("long"))
        folder = tmp.filePath(QString(300, QLatin1Char('x')));
    else
        folder = tmp.filePath(QStringLiteral("recovery"));

    RecoveryStore store(folder);
    if (kind == QLatin1String("file is folder"))
        QVERIFY(QDir().mkpath(store.filePath()));
    QVERIFY(store.leftovers().isEmpty());
    QString error;
    QVERIFY(!store.write(recoveryState(false, 1), &error));
    QCOMPARE(error, message);
    QVERIFY(!store.write(recoveryState(false, 1), &error));
    store.discard();
    QCOMPARE(fileBytes(regular), QByteArray("bleibt\n"));

    if (kind == QLatin1String("file is folder")) {
        QVERIFY(QDir(store.filePath()).removeRecursively());
        QVERIFY2(store.write(recoveryState(false, 1), &error), qPrintable(error));
    }
}

void TstRecoveryStore::autosaveTimer()
{
    int saves = 0;
    AutosaveTimer timer([&] { ++saves; }, 100, 250);
    QVERIFY(!timer.isPending());

    // One change: saved once, after a while, never at once.
    timer.changed();
    QVERIFY(timer.isPending());
    QCOMPARE(saves, 0);
    QTRY_COMPARE(saves, 1);
    QVERIFY(!timer.isPending());

    // Before printing: at once, and only when something is due.
    timer.changed();
    timer.flushNow();
    QCOMPARE(saves, 2);
    timer.flushNow();
    QCOMPARE(saves, 2);

    // After "Daten sichern" nothing is due any more.
    timer.changed();
    timer.cancel();
    QTest::qWait(400);
    QCOMPARE(saves, 2);

    // Steady changes, closer than the quiet time, are still saved.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        timer.changed();
        QTest::qWait(30);
    }
    QVERIFY2(saves >= 3, qPrintable(QString::number(saves)));
}

QTEST_MAIN(TstRecoveryStore)
#include "tst_recoverystore.moc"
