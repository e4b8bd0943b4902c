// The door's journal file on its own: its lines read back as written, which
// files beside a data file count as its journals, and what cannot be read.
#include "admissionjournal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// Each slot makes its own temporary folder, so no test sees another's files, and QtTest runs the
// slots in the order they are declared.
class TstAdmissionJournal : public QObject
{
    Q_OBJECT

private slots:
    void linesReadBackAsWritten();
    void journalsBesideTheFile_data();
    void journalsBesideTheFile();
    void whatIsNoJournal();
    void refusedLinesLeaveNoTrace();
};

void TstAdmissionJournal::linesReadBackAsWritten()
{
    QTemporaryDir dir;
    const QString path = admissionjournal::pathFor(dir.filePath(QStringLiteral("a.csv")), QString());
    // Two offsets, +01:00 and +02:00, and times down to the millisecond, so a line that dropped
    // either would read back differently.
    const QDateTime winter(QDate(2026, 12, 16), QTime(19, 42, 5, 123), Qt::OffsetFromUTC, 3600);
    const QDateTime summer(QDate(2026, 7, 1), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 7200);
    const QVector<AdmissionEvent> events{
        {winter, QStringLiteral("23456222222AB7"), 17, 4, AdmissionEvent::Admitted, {}, {}, {}},
        {summer, QStringLiteral("XWVUT22222C9M3"), 180, 2147483647, AdmissionEvent::TakenBack, {}, {}, {}},
    };
    QString error;
    // Written in two calls, the second appends after the first instead of replacing it, which the
    // count of two newlines below confirms.
    QVERIFY2(admissionjournal::append(path, events.mid(0, 1), &error), qPrintable(error));
    QVERIFY2(admissionjournal::append(path, events.mid(1), &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A line is the time in ISO form with milliseconds and offset, then code, seat, visitor and
    // the action word, each followed by a semicolon.
    QVERIFY(bytes.startsWith("2026-12-16T19:42:05.123+01:00;23456222222AB7;17;4;eingelassen;"));
    QVERIFY(bytes.contains(QStringLiteral(";zurückgenommen;").toUtf8()));
    QCOMPARE(bytes.count('\n'), 2);

    admissionjournal::Contents c;
    QVERIFY2(admissionjournal::read(path, &c, &error), qPrintable(error));
    QVERIFY(c.problems.isEmpty());
    QCOMPARE(c.events.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(c.events[i].time, events[i].time);
        // QDateTime compares the moment only, so 19:42+01:00 equals 18:42 UTC; the offset needs
        // its own comparison.
        QCOMPARE(c.events[i].time.offsetFromUtc(), events[i].time.offsetFromUtc());
        QCOMPARE(c.events[i].code, events[i].code);
        QCOMPARE(c.events[i].seat, events[i].seat);
        QCOMPARE(c.events[i].visitor, events[i].visitor);
        QCOMPARE(int(c.events[i].action), int(events[i].action));
    }
}

void TstAdmissionJournal::journalsBesideTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("konzert.csv");
    // Characters a pattern would read as wildcards.
    QTest::newRow("brackets and stars") << QStringLiteral("k[1]*?.csv");
}

void TstAdmissionJournal::journalsBesideTheFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString data = dir.filePath(name);
    // The empty suffix makes the data file itself. Of these names only the plain journal and the
    // desks "kasse" and "tuer2" are expected to count, listed in name order; ".bak", the
    // upper-case desk and the empty desk name are not.
    for (const QString &suffix : {QStringLiteral(".einlass"), QStringLiteral(".einlass-tuer2"),
                                  QStringLiteral(".einlass-kasse"), QStringLiteral(".einlass.bak"),
                                  QStringLiteral(".einlass-Tuer"), QStringLiteral(".einlass-"), QString()}) {
        QFile f(data + suffix);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A journal of another data file in the same folder must not be taken for this one's.
    QFile other(dir.filePath(QStringLiteral("anderes.csv.einlass")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    QCOMPARE(admissionjournal::journalsOf(data),
             QStringList({data + QStringLiteral(".einlass"), data + QStringLiteral(".einlass-kasse"),
                          data + QStringLiteral(".einlass-tuer2")}));
    QCOMPARE(admissionjournal::pathFor(data, QStringLiteral("tuer2")), data + QStringLiteral(".einlass-tuer2"));
    QVERIFY(admissionjournal::isDeskName(QStringLiteral("tuer2")));
    // Empty, non-ASCII, with a path step, with a space, and 21 characters long: each must be
    // refused as a desk name.
    for (const QString &bad : {QString(), QStringLiteral("Tür"), QStringLiteral("../x"), QStringLiteral("a b"),
                               QString(21, QLatin1Char('a'))})
        QVERIFY2(!admissionjournal::isDeskName(bad), qPrintable(bad));
}

void TstAdmissionJournal::whatIsNoJournal()
{
    QTemporaryDir dir;
    QString error;
    admissionjournal::Contents c;
    // A missing journal fails reading, and the message names the file without its folder.
    QVERIFY(!admissionjournal::read(dir.filePath(QStringLiteral("fehlt.einlass")), &c, &error));
    QVERIFY(error.startsWith(QStringLiteral("Einlassdatei „fehlt.einlass“: ")));
    // Lines of another program, and one cut short.
    const QString path = dir.filePath(QStringLiteral("x.csv.einlass"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Four problem lines: text of another program, empty fields, a line with all its fields that
    // must still not count, and a last line with no newline. Reading succeeds, but none of them
    // becomes an event.
    f.write("Hallo Welt\n;;;;;\n2026-12-16T19:42:05.123+01:00;A;1;1;eingelassen;0000\n2026-12-16T19:4");
    f.close();
    QVERIFY2(admissionjournal::read(path, &c, &error), qPrintable(error));
    QCOMPARE(c.events.size(), 0);
    QCOMPARE(c.problems.size(), 4);
    // A device is no journal to write to.
    QVERIFY(!admissionjournal::append(QStringLiteral("/dev/full"), {}, &error));
    QVERIFY(error.contains(QStringLiteral("keine gewöhnliche Datei")));
}

// The disk fills up in the middle of a burst of lines: none of them stays,
// so a later reading finds none of what was refused.
void TstAdmissionJournal::refusedLinesLeaveNoTrace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.csv.einlass"));
    const QDateTime t(QDate(2026, 12, 16), QTime(19, 42), Qt::OffsetFromUTC, 3600);
    QString error;
    QVERIFY(admissionjournal::append(path, {{t, QStringLiteral("23456222222AB7"), 1, 1, AdmissionEvent::Admitted, {}, {}, {}}},
                                     &error));
    const qint64 before = QFileInfo(path).size();
    QVector<AdmissionEvent> burst;
    for (int seat = 2; seat < 12; ++seat)
        burst.append({t, QStringLiteral("23456222222AB7"), seat, 1, AdmissionEvent::Admitted, {}, {}, {}});
    // A file may grow by 100 bytes more, less than the burst needs.
    struct rlimit old;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which would end the process; ignored, the write
    // fails instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = rlim_t(before + 100);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = admissionjournal::append(path, burst, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    QVERIFY(!written);
    // The lines that did fit under the limit are gone as well: the file has its size from before
    // the burst.
    QCOMPARE(QFileInfo(path).size(), before);
    admissionjournal::Contents c;
    QVERIFY(admissionjournal::read(path, &c, &error));
    QCOMPARE(c.events.size(), 1);
    QVERIFY(c.problems.isEmpty());
}

QTEST_GUILESS_MAIN(TstAdmissionJournal)
#include "tst_admissionjournal.moc"
