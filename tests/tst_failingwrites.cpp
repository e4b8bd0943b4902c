// Writes that fail: saving the data file and writing the table onto a nearly
// full disk at every free size in 4 KiB steps, onto a directory and below a
// regular file, and saving with its backup at every free size. Each failure
// shows its message, keeps the old file byte for byte and changes nothing in
// memory. A save killed at any moment leaves the
// old or the new file whole.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testdata.h"
#include "robustnessenv.h"

#include "datafile.h"
#include "tableexport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

VisitorList numberedVisitors(int count, const QString &prefix)
{
    VisitorList visitors(1);
    for (int i = 1; i <= count; ++i) {
        Visitor p;
        p.id = i;
        p.name = QStringLiteral("%1 Besucherin %2").arg(prefix).arg(i);
        p.place = QStringLiteral("Süderlügum");
        p.remark = QStringLiteral("Tel. 04651 %1; ermäßigt").arg(i * 7);
        visitors.append(p);
    }
    return visitors;
}

// Free bytes of the file system at path.
qint64 freeBytes(const QString &path)
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

// What the window's state looks like, for "nothing changed in memory".
QByteArray memoryOf(const FormFixture &f)
{
    return serializeData(f.state.visitors, f.state.seats) + QByteArray::number(f.state.currentIndex);
}

} // namespace

class TstFailingWrites : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fullDiskAtEveryFreeSize_data();
    void fullDiskAtEveryFreeSize();
    void fullDiskWithBackupAtEveryFreeSize();
    void unwritableTargets_data();
    void unwritableTargets();
    void killedSaveLeavesOneWholeFile();

private:
    bool mountSmallDisk(const QString &size);
    WorkingDirWithTemplate m_workDir;
    QString m_mount;
};

void TstFailingWrites::initTestCase()
{
    QVERIFY(m_workDir.enter());
}

void TstFailingWrites::cleanupTestCase()
{
    QDir::setCurrent(m_workDir.dir.path());
    if (!m_mount.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {m_mount});
}

bool TstFailingWrites::mountSmallDisk(const QString &size)
{
    if (!m_mount.isEmpty())
        return true;
    const QString point = m_workDir.dir.filePath(QStringLiteral("klein"));
    QDir().mkpath(point);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", point});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        return false;
    m_mount = point;
    return true;
}

void TstFailingWrites::fullDiskAtEveryFreeSize_data()
{
    QTest::addColumn<bool>("table");
    QTest::newRow("data file") << false;
    QTest::newRow("table") << true;
}

void TstFailingWrites::fullDiskAtEveryFreeSize()
{
    QFETCH(bool, table);
    if (!mountSmallDisk(QStringLiteral("256k")))
        QSKIP("cannot mount a small tmpfs here");
    const QString target = m_mount + (table ? QStringLiteral("/") + tableFileName()
                                            : QStringLiteral("/Beispieldaten.csv"));
    const QString filler = m_mount + QStringLiteral("/.fueller");

    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { s.visitors = numberedVisitors(400, QStringLiteral("Neu")); });
    f.setUp([&](BookingState &s) { s.seats[3].visitorId = 2; });
    f.setUp([&](BookingState &s) { s.seats[90].price = 8.5f; });
    control<QLineEdit>(&w, "fileNameEdit")->setText(target);
    w.tabs->setCurrentIndex(2); // builds the table
    const QByteArray wanted = table ? QByteArray() : serializeData(f.state.visitors, f.state.seats);
    const QByteArray old = "1;Alt;Dorf;Loge\r\n***\r\n";

    int failures = 0;
    int steps = 0;
    for (qint64 free = 0;; free += 4096, ++steps) {
        QFile::remove(filler);
        QVERIFY(writeFileBytes(target, old));
        const qint64 available = freeBytes(m_mount);
        QVERIFY(available > free);
        QVERIFY(writeFileBytes(filler, QByteArray(available - free, 'x')));
        QCOMPARE(freeBytes(m_mount), free);

        const QByteArray memoryBefore = memoryOf(f);
        const QString cellBefore = control<QTableView>(&w, "grid")->model()->index(0, 1).data().toString();
        f.dialogs.errors.clear();
        f.dialogs.infos.clear();
        // The table goes to "Tabelle.txt" in the working directory.
        QVERIFY(QDir::setCurrent(table ? m_mount : m_workDir.dir.path()));
        const bool ok = table ? w.table->exportTable() : w.actions->saveData();
        QVERIFY(QDir::setCurrent(m_workDir.dir.path()));
        QCOMPARE(memoryOf(f), memoryBefore);
        QCOMPARE(control<QTableView>(&w, "grid")->model()->index(0, 1).data().toString(), cellBefore);
        QStringList names = QDir(m_mount).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        // A save that keeps the old file as "<name>.bak" first may leave
        // that backup, which then holds the old bytes whole.
        const QString backupName = QFileInfo(target).fileName() + QStringLiteral(".bak");
        if (!table && names.contains(backupName)) {
            QCOMPARE(fileBytes(m_mount + u'/' + backupName), old);
            names.removeAll(backupName);
        }
        QCOMPARE(names, QStringList({QStringLiteral(".fueller"), QFileInfo(target).fileName()}));
        if (ok) {
            QVERIFY(f.dialogs.errors.isEmpty());
            // With the identity the concert got when it was first saved.
            if (!table)
                QCOMPARE(fileBytes(target), wanted + "Konzert;" + w.model().concertId().toLatin1() + "\r\n");
            else
                QCOMPARE(f.dialogs.infos, QStringList{tableDoneMessage()});
            break;
        }
        ++failures;
        const QStringList full{QStringLiteral("Zu wenig Speicherplatz.")};
        const QStringList backupFull{QStringLiteral("Sicherungskopie „%1“: Zu wenig Speicherplatz.").arg(backupName)};
        QVERIFY2(f.dialogs.errors == full || (!table && f.dialogs.errors == backupFull),
                 qPrintable(f.dialogs.errors.join(u'|')));
        QCOMPARE(fileBytes(target), old);
        QFile::remove(m_mount + u'/' + backupName);
        QVERIFY2(free < 256 * 1024, "never succeeded");
    }
    QVERIFY2(failures > 2, qPrintable(QString::number(failures)));
    QFile::remove(filler);
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".bak"));
    qInfo("%s: %d free sizes failed, then saved at %d KiB free", table ? "table" : "data file", failures,
          steps * 4);
}

// Saving with its backup on a nearly full disk at every free size. The new
// file is written first and needs the room; the old file becomes the backup
// without a second copy. A save that fails changes nothing: the file and the
// backup before hold their bytes, byte for byte, and nothing else is left.
// A save that works leaves the new bytes and the old ones as the backup.
void TstFailingWrites::fullDiskWithBackupAtEveryFreeSize()
{
    if (!mountSmallDisk(QStringLiteral("256k")))
        QSKIP("cannot mount a small tmpfs here");
    const QString target = m_mount + QStringLiteral("/Beispieldaten.csv");
    const QString backup = target + QStringLiteral(".bak");
    const QString filler = m_mount + QStringLiteral("/.fueller");
    SeatTable seats;
    {
        FormFixture f;
        seats = f.state.seats;
    }
    const VisitorList visitors = numberedVisitors(300, QStringLiteral("Neu"));
    const QByteArray wanted = serializeData(visitors, seats);
    const QByteArray old = serializeData(numberedVisitors(250, QStringLiteral("Alt")), seats);
    const QByteArray older = serializeData(numberedVisitors(200, QStringLiteral("Älter")), seats);

    int failures = 0;
    for (qint64 free = 0;; free += 4096) {
        QFile::remove(filler);
        QVERIFY(writeFileBytes(target, old));
        QVERIFY(writeFileBytes(backup, older));
        const qint64 available = freeBytes(m_mount);
        QVERIFY(available > free);
        QVERIFY(writeFileBytes(filler, QByteArray(available - free, 'x')));
        QCOMPARE(freeBytes(m_mount), free);

        QString error;
        const bool ok = saveDataFile(target, visitors, seats, &error);
        QStringList names = QDir(m_mount).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral(".fueller"));
        QCOMPARE(names, (QStringList{"Beispieldaten.csv", "Beispieldaten.csv.bak"}));
        if (ok) {
            QCOMPARE(fileBytes(target), wanted);
            QCOMPARE(fileBytes(backup), old);
            break;
        }
        ++failures;
        QCOMPARE(error, QStringLiteral("Zu wenig Speicherplatz"));
        QCOMPARE(fileBytes(target), old);
        QCOMPARE(fileBytes(backup), older);
        QVERIFY2(free < 256 * 1024, "never succeeded");
    }
    QVERIFY2(failures > 2, qPrintable(QString::number(failures)));
    QFile::remove(filler);
    QFile::remove(target);
    QFile::remove(backup);
}

void TstFailingWrites::unwritableTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("data file onto a directory") << "directory" << false << "Dateizugriff verweigert.";
    QTest::newRow("data file below a regular file") << "below file" << false << "Ungültiger Dateiname.";
    QTest::newRow("table onto a directory") << "directory" << true << "Dateizugriff verweigert.";
    QTest::newRow("table in a removed folder") << "removed folder" << true << "Dateizugriff verweigert.";
}

void TstFailingWrites::unwritableTargets()
{
    QFETCH(QString, kind);
    QFETCH(bool, table);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString regular = dir.filePath(QStringLiteral("kein-ordner"));
    const QByteArray regularBytes = "bleibt wie es ist\r\n";
    QVERIFY(writeFileBytes(regular, regularBytes));

    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { s.visitors = numberedVisitors(3, QStringLiteral("Neu")); });
    w.tabs->setCurrentIndex(2);

    QString target;
    const QString work = dir.filePath(QStringLiteral("arbeit"));
    QVERIFY(QDir().mkpath(work));
    if (kind == QLatin1String("directory"))
        target = table ? work + u'/' + tableFileName() : dir.filePath(QStringLiteral("ordner.csv"));
    else if (kind == QLatin1String("below file"))
        target = regular + QStringLiteral("/Beispieldaten.csv");
    if (!target.isEmpty() && kind == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(target));
    QVERIFY(QDir::setCurrent(work));
    if (kind == QLatin1String("removed folder"))
        QVERIFY(QDir(work).removeRecursively());
    control<QLineEdit>(&w, "fileNameEdit")->setText(target);

    const QByteArray memoryBefore = memoryOf(f);
    const bool ok = table ? w.table->exportTable() : w.actions->saveData();
    QVERIFY(QDir::setCurrent(m_workDir.dir.path()));
    QVERIFY(!ok);
    QCOMPARE(f.dialogs.errors, QStringList{message});
    QCOMPARE(memoryOf(f), memoryBefore);
    QCOMPARE(fileBytes(regular), regularBytes);
    if (kind == QLatin1String("directory")) {
        QVERIFY(QFileInfo(target).isDir());
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("kein-ordner"));
    left.removeAll(QStringLiteral("arbeit"));
    left.removeAll(QStringLiteral("ordner.csv"));
    QCOMPARE(left, QStringList());
}

// A child saves two large states in turn; it is killed at varied moments,
// and the file must then hold one of the two whole, and so must its backup
// when there is one.
void TstFailingWrites::killedSaveLeavesOneWholeFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Beispieldaten.csv"));
    SeatTable seats;
    {
        FormFixture f;
        seats = f.state.seats;
    }
    const VisitorList a = numberedVisitors(4000, QStringLiteral("Alt"));
    const VisitorList b = numberedVisitors(4500, QStringLiteral("Neu"));
    const QByteArray bytesA = serializeData(a, seats);
    const QByteArray bytesB = serializeData(b, seats);
    QString error;
    QVERIFY(saveDataFile(file, a, seats, &error));

    QElapsedTimer timer;
    timer.start();
    QVERIFY(saveDataFile(file, b, seats, &error));
    const qint64 saveMicros = qMax<qint64>(timer.nsecsElapsed() / 1000, 200);

    QRandomGenerator rng(7);
    const int kills = 120;
    int sawA = 0;
    int sawB = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (int round = 0;; ++round) {
                QString e;
                saveDataFile(file, round % 2 ? b : a, seats, &e);
            }
        }
        // Spread the kills over the first few saves of the child.
        ::usleep(useconds_t(rng.bounded(qint64(1), saveMicros * 12)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        const QByteArray now = fileBytes(file);
        QVERIFY2(now == bytesA || now == bytesB,
                 qPrintable(QStringLiteral("kill %1: file of %2 bytes is neither").arg(k).arg(now.size())));
        // The backup is written as safely: absent, or one of the two whole.
        const QString backup = file + QStringLiteral(".bak");
        if (QFileInfo::exists(backup)) {
            const QByteArray kept = fileBytes(backup);
            QVERIFY2(kept == bytesA || kept == bytesB,
                     qPrintable(QStringLiteral("kill %1: backup of %2 bytes is neither").arg(k).arg(kept.size())));
        }
        (now == bytesA ? sawA : sawB)++;
        // A killed save may leave its unfinished temporary file beside the
        // target; the target itself is what counts.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name != QLatin1String("Beispieldaten.csv"))
                QFile::remove(dir.filePath(name));
        }
    }
    qInfo("%d kills, one save about %lld us: old file %d times, new file %d times", kills, saveMicros, sawA, sawB);
}

QTEST_MAIN(TstFailingWrites)
#include "tst_failingwrites.moc"
