// Odd things in the places the program reads and writes: links (to a file,
// to nothing, to a pipe), a pipe, a device, a folder and a huge sparse file,
// each where a data file is read or imported, where the backup goes, where
// the table is exported, among the recovery files, and where the fingerprint
// before a save is taken. Each case runs in a child process with a time
// limit, so a case that would block fails instead of hanging the test; the
// test then checks the message and that no other file changed.
#include "datafile.h"
#include "fileerrors.h"
#include "fingerprint.h"
#include "recoverystore.h"
#include "safefile.h"
#include "tableexport.h"
#include "testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The recovery file planted in the work folder; its lock name is this plus ".lock", and a
// kept-aside copy must start with its base followed by "-kept-".
const QString kRecoveryName = QStringLiteral("pv-4242-0badf00d.recovery");
// Written to d.csv before a backup save; after a successful save d.csv.bak must hold these bytes
// and d.csv the new ones.
const QByteArray kOld = "1;Alt;Dorf;\r\n***\r\n"; // the data file before a save

// The file a place reads or writes, in the folder "arbeit".
QString nameFor(const QString &place)
{
    if (place == QLatin1String("import"))
        return QStringLiteral("d.txt");
    if (place == QLatin1String("backup"))
        return QStringLiteral("d.csv.bak");
    if (place == QLatin1String("export"))
        return QStringLiteral("Tabelle.txt");
    if (place == QLatin1String("recovery"))
        return kRecoveryName;
    if (place == QLatin1String("lock"))
        return kRecoveryName + QStringLiteral(".lock");
    // "read" and "fingerprint" both fall through to the data file d.csv.
    return QStringLiteral("d.csv");
}

QByteArray newBytes()
{
    // What a backup save writes; built the same way in child and parent so the parent can compare
    // bytes.
    return serializeData(VisitorList{Visitor(), person(1, QStringLiteral("Neu"))}, pricedSeats());
}

QByteArray tableBytes()
{
    // Must use the same rows and columns as the writeTable call in runChild, since the parent
    // compares the exported file with this.
    return tableText({{QStringLiteral("001"), QStringLiteral("Neu")}}, {0, 1});
}

// What the child does at a place; one line: "ok", or "error:" and the message.
int runChild(const QString &place, const QString &folder)
{
    // Runs in its own process so a blocking open only costs the timeout; it always returns 0 and
    // reports solely through the printed line.
    const QString path = folder + QLatin1Char('/') + nameFor(place);
    QString error;
    bool ok = false;
    QByteArray extra;
    if (place == QLatin1String("read") || place == QLatin1String("import")) {
        VisitorList visitors{Visitor()};
        SeatTable seats = pricedSeats();
        ok = readDataFile(path, visitors, seats, &error);
    } else if (place == QLatin1String("backup")) {
        // The save goes to d.csv, so the odd object sits exactly where writeFileKeepingBackup puts
        // the old bytes.
        ok = writeFileKeepingBackup(folder + QStringLiteral("/d.csv"), newBytes(), &error);
    } else if (place == QLatin1String("export")) {
        ok = writeTable(path, {{QStringLiteral("001"), QStringLiteral("Neu")}}, {0, 1}, &error);
    } else if (place == QLatin1String("recovery")) {
        RecoveryStore store(folder);
        const QStringList found = store.leftovers();
        // The store must list exactly the planted file, whatever its kind; any other listing is
        // reported as the error.
        if (found != QStringList{path}) {
            error = QStringLiteral("listed: ") + found.join(QLatin1Char(','));
        } else {
            RecoverySnapshot s;
            ok = store.load(path, &s, &error);
            QString kept, ignored;
            // On a refused load the file is moved aside, and its new name is appended so the
            // parent can find it.
            if (!ok && store.keepAside(path, &kept, &ignored))
                extra = "|kept:" + QFileInfo(kept).fileName().toUtf8();
        }
    } else if (place == QLatin1String("lock")) {
        RecoveryStore store(folder);
        ok = true;
        // Prints the listed leftovers; the expected empty list means neither the file with the odd
        // lock nor the lone FIFO lock is offered.
        extra = "|" + store.leftovers().join(QLatin1Char(',')).toUtf8();
    } else if (place == QLatin1String("fingerprint")) {
        const QByteArray fp = fingerprint::ofFile(path);
        ok = true;
        // An empty fingerprint prints nothing after the bar, which the parent reads as no hash.
        extra = "|" + fp.toHex();
    }
    QTextStream out(stdout);
    out << (ok ? QStringLiteral("ok") : QStringLiteral("error:") + error) << QString::fromUtf8(extra) << Qt::endl;
    return 0;
}

mode_t kindAt(const QString &path)
{
    // lstat does not follow links: a link reports S_IFLNK, and 0 means nothing exists at the path.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

} // namespace

class TstHostilePaths : public QObject
{
    Q_OBJECT
private slots:
    void hostile_data();
    void hostile();
};

void TstHostilePaths::hostile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("outcome"); // "ok", "replaced", "hash", "no hash" or the message

    // Seven kinds at seven places give 49 rows, each with what the child must print or what the
    // parent must find.
    const QStringList kinds{"link to a file", "dangling link", "link to a pipe", "pipe", "device", "folder",
                            "huge sparse file"};
    for (const QString &kind : kinds) {
        // "dangling link" does not start with "link", so it is added by name.
        const bool link = kind.startsWith(QLatin1String("link")) || kind == QLatin1String("dangling link");
        for (const QString place : {"read", "import", "backup", "export", "recovery", "lock", "fingerprint"}) {
            const QString name = nameFor(place);
            QString outcome;
            const QString notRegular = fileerrors::notRegularFile(name);
            if (place == QLatin1String("read") || place == QLatin1String("import")) {
                if (kind == QLatin1String("link to a file"))
                    outcome = QStringLiteral("ok"); // a link the operator names is followed
                else if (kind == QLatin1String("dangling link"))
                    outcome = fileerrors::fileNotFound();
                else if (kind == QLatin1String("huge sparse file"))
                    outcome = fileerrors::tooLarge(name, qint64(1) << 30, kMaxReadSize);
                else
                    outcome = notRegular;
            } else if (place == QLatin1String("backup") || place == QLatin1String("export")) {
                const bool backup = place == QLatin1String("backup");
                // A save never writes through a link or into a huge file: the entry itself is
                // replaced by a regular file, and whatever a link pointed at stays unchanged.
                if (link || kind == QLatin1String("huge sparse file"))
                    outcome = QStringLiteral("replaced");
                else if (kind == QLatin1String("folder"))
                    outcome = backup ? QStringLiteral("Sicherungskopie „d.csv.bak“: Dateizugriff verweigert")
                                     : fileerrors::accessDenied();
                else
                    outcome = backup ? QStringLiteral("Sicherungskopie „d.csv.bak“ ist keine gewöhnliche Datei")
                                     : notRegular;
            } else if (place == QLatin1String("recovery")) {
                // A recovery file is refused even as a link to a regular file; only the huge file
                // gets the size message, measured against the store's own limit.
                outcome = kind == QLatin1String("huge sparse file")
                              ? fileerrors::tooLarge(name, qint64(1) << 30, RecoveryStore::kMaxFileSize)
                              : notRegular;
            } else if (place == QLatin1String("lock")) {
                outcome = QStringLiteral("not listed"); // its lock is never read
            } else {
                // Only a link to a file is followed for a hash; the huge file gets a fixed marker
                // and every other kind an empty fingerprint.
                outcome = kind == QLatin1String("link to a file") ? QStringLiteral("hash")
                          : kind == QLatin1String("huge sparse file") ? QStringLiteral("mark")
                                                                       : QStringLiteral("no hash");
            }
            QTest::newRow(qPrintable(kind + QStringLiteral(" at ") + place)) << kind << place << outcome;
        }
    }
}

void TstHostilePaths::hostile()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(QString, outcome);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString work = tmp.filePath(QStringLiteral("arbeit"));
    const QString other = tmp.filePath(QStringLiteral("fremd")); // another user's files
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir().mkpath(other));
    // A valid data file outside the work folder that links point at; it must keep its bytes in
    // every case.
    const QString victim = other + QStringLiteral("/opfer.csv");
    const QByteArray victimBytes = serializeData(VisitorList{Visitor(), person(1, QStringLiteral("Opfer"))},
                                                 pricedSeats());
    QVERIFY(writeFileBytes(victim, victimBytes));
    // Opening this FIFO for reading blocks until a writer appears, which is why the child runs
    // under a time limit.
    const QString pipe = other + QStringLiteral("/rohr");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Target of the dangling link; it must still be absent at the end, so nothing created a file
    // through the link.
    const QString nowhere = other + QStringLiteral("/autostart/neu.desktop");
    // A backup save needs an existing data file whose old bytes go to the backup.
    if (place == QLatin1String("backup"))
        QVERIFY(writeFileBytes(work + QStringLiteral("/d.csv"), kOld));
    if (place == QLatin1String("lock")) {
        // A recovery file with the odd lock, and an odd lock whose file is gone.
        QVERIFY(writeFileBytes(work + QLatin1Char('/') + kRecoveryName, "PV-RECOVERY 1\n"));
        // A lock with no recovery file beside it, itself a FIFO.
        QCOMPARE(::mkfifo(QFile::encodeName(work + QStringLiteral("/pv-1-00000001.recovery.lock")).constData(), 0600),
                 0);
    }

    const QString target = work + QLatin1Char('/') + nameFor(place);
    const QByteArray t = QFile::encodeName(target);
    if (kind == QLatin1String("link to a file")) {
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), t.constData()), 0);
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QDir().mkpath(other + QStringLiteral("/autostart")));
        QCOMPARE(::symlink(QFile::encodeName(nowhere).constData(), t.constData()), 0);
    } else if (kind == QLatin1String("link to a pipe")) {
        QCOMPARE(::symlink(QFile::encodeName(pipe).constData(), t.constData()), 0);
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(t.constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // Making a device node usually needs privileges, so the row is skipped rather than failed.
        if (::mknod(t.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0) // like /dev/zero
            QSKIP("cannot make a device here");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else if (kind == QLatin1String("huge sparse file")) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Resizing an empty file to 1 GiB makes it sparse without writing data.
        QVERIFY(f.resize(qint64(1) << 30));
    }
    // Taken before the child runs, to compare the entry's kind and the folder listing afterwards.
    const mode_t kindBefore = kindAt(target);
    const QStringList before = entries(work);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), place, work});
    const bool finished = child.waitForFinished(30000);
    if (!finished) {
        // Kill and wait so no blocked child outlives the test.
        child.kill();
        child.waitForFinished();
        QFAIL("blocked");
    }
    QCOMPARE(child.exitCode(), 0);
    const QString line = QString::fromUtf8(child.readAllStandardOutput()).trimmed();

    if (outcome == QLatin1String("ok")) {
        QCOMPARE(line, QStringLiteral("ok"));
    } else if (outcome == QLatin1String("replaced")) {
        QCOMPARE(line, QStringLiteral("ok"));
        // The link or huge file is gone and a regular file with the written bytes stands in its
        // place.
        QCOMPARE(kindAt(target), mode_t(S_IFREG));
        QCOMPARE(fileBytes(target), place == QLatin1String("backup") ? kOld : tableBytes());
    } else if (outcome == QLatin1String("hash")) {
        // The hash of the victim's bytes shows the link was followed for reading, while the victim
        // itself stays unchanged below.
        QCOMPARE(line, QStringLiteral("ok|") + QString::fromLatin1(fingerprint::ofBytes(victimBytes).toHex()));
    } else if (outcome == QLatin1String("mark")) {
        QCOMPARE(line, QStringLiteral("ok|") + QString::fromLatin1(QByteArray("too large").toHex()));
    } else if (outcome == QLatin1String("not listed")) {
        QCOMPARE(line, QStringLiteral("ok|"));
        QCOMPARE(kindAt(target), kindBefore);
    } else if (outcome == QLatin1String("no hash")) {
        QCOMPARE(line, QStringLiteral("ok|"));
    } else if (place == QLatin1String("recovery")) {
        // Refused, and kept aside as what it is: the next start finds nothing.
        QVERIFY2(line.startsWith(QStringLiteral("error:") + outcome + QStringLiteral("|kept:")), qPrintable(line));
        const QString kept = line.section(QStringLiteral("|kept:"), 1);
        QVERIFY(kept.startsWith(QStringLiteral("pv-4242-0badf00d-kept-")));
        QCOMPARE(kindAt(target), mode_t(0));
        // The kept entry has the same file type as the original, so it was renamed rather than
        // copied or recreated.
        QCOMPARE(kindAt(work + QLatin1Char('/') + kept), kindBefore);
    } else {
        QCOMPARE(line, QStringLiteral("error:") + outcome);
        // A refused action leaves the odd object as it was.
        QCOMPARE(kindAt(target), kindBefore);
    }

    // Nothing else changed: the other user's files, no target of a link
    // made, no temporary file left, and a refused save left the data file.
    QCOMPARE(fileBytes(victim), victimBytes);
    QCOMPARE(kindAt(pipe), mode_t(S_IFIFO));
    QCOMPARE(kindAt(nowhere), mode_t(0));
    if (place == QLatin1String("backup"))
        QCOMPARE(fileBytes(work + QStringLiteral("/d.csv")), outcome == QLatin1String("replaced") ? newBytes() : kOld);
    const QStringList after = entries(work);
    QCOMPARE(after.size(), before.size());
    // No name starting with a dot may remain, so no temporary file is left behind.
    for (const QString &name : after)
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    // Moving a recovery file aside renames one entry, so only the count is compared there.
    if (place != QLatin1String("recovery"))
        QCOMPARE(after, before);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly "--child", a place and a folder switch to child mode; otherwise the tests run under
    // QTest.
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstHostilePaths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostilepaths.moc"
