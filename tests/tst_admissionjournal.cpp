// The door's journal file on its own: its lines read back as written, which
// files beside a data file count as its journals, and what cannot be read.
#include "admissionjournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstAdmissionJournal : public QObject
{
    Q_OBJECT

private slots:
    void linesReadBackAsWritten();
    void journalsBesideTheFile();
    void whatIsNoJournal();
};

void TstAdmissionJournal::linesReadBackAsWritten()
{
    QTemporaryDir dir;
    const QString path = admissionjournal::pathFor(dir.filePath(QStringLiteral("a.csv")), QString());
    const QDateTime winter(QDate(2026, 12, 16), QTime(19, 42, 5, 123), Qt::OffsetFromUTC, 3600);
    const QDateTime summer(QDate(2026, 7, 1), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 7200);
    const QVector<AdmissionEvent> events{
        {winter, QStringLiteral("23456222222AB7"), 17, 4, AdmissionEvent::Admitted, {}, {}, {}},
        {summer, QStringLiteral("XWVUT22222C9M3"), 180, 2147483647, AdmissionEvent::TakenBack, {}, {}, {}},
    };
    QString error;
    QVERIFY2(admissionjournal::append(path, events.mid(0, 1), &error), qPrintable(error));
    QVERIFY2(admissionjournal::append(path, events.mid(1), &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("2026-12-16T19:42:05.123+01:00;23456222222AB7;17;4;eingelassen;"));
    QVERIFY(bytes.contains(QStringLiteral(";zurückgenommen;").toUtf8()));
    QCOMPARE(bytes.count('\n'), 2);

    admissionjournal::Contents c;
    QVERIFY2(admissionjournal::read(path, &c, &error), qPrintable(error));
    QVERIFY(c.problems.isEmpty());
    QCOMPARE(c.events.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(c.events[i].time, events[i].time);
        QCOMPARE(c.events[i].time.offsetFromUtc(), events[i].time.offsetFromUtc());
        QCOMPARE(c.events[i].code, events[i].code);
        QCOMPARE(c.events[i].seat, events[i].seat);
        QCOMPARE(c.events[i].visitor, events[i].visitor);
        QCOMPARE(int(c.events[i].action), int(events[i].action));
    }
}

void TstAdmissionJournal::journalsBesideTheFile()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("konzert.csv"));
    for (const char *name : {"konzert.csv.einlass", "konzert.csv.einlass-tuer2", "konzert.csv.einlass-kasse",
                             "konzert.csv.einlass.bak", "konzert.csv.einlass-Tuer", "konzert.csv.einlass-",
                             "anderes.csv.einlass", "konzert.csv"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(admissionjournal::journalsOf(data),
             QStringList({dir.filePath(QStringLiteral("konzert.csv.einlass")),
                          dir.filePath(QStringLiteral("konzert.csv.einlass-kasse")),
                          dir.filePath(QStringLiteral("konzert.csv.einlass-tuer2"))}));
    QCOMPARE(admissionjournal::pathFor(data, QStringLiteral("tuer2")), data + QStringLiteral(".einlass-tuer2"));
    QVERIFY(admissionjournal::isDeskName(QStringLiteral("tuer2")));
    for (const QString &bad : {QString(), QStringLiteral("Tür"), QStringLiteral("../x"), QStringLiteral("a b"),
                               QString(21, QLatin1Char('a'))})
        QVERIFY2(!admissionjournal::isDeskName(bad), qPrintable(bad));
}

void TstAdmissionJournal::whatIsNoJournal()
{
    QTemporaryDir dir;
    QString error;
    admissionjournal::Contents c;
    QVERIFY(!admissionjournal::read(dir.filePath(QStringLiteral("fehlt.einlass")), &c, &error));
    QVERIFY(error.startsWith(QStringLiteral("Einlassdatei „fehlt.einlass“: ")));
    // Lines of another program, and one cut short.
    const QString path = dir.filePath(QStringLiteral("x.csv.einlass"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Hallo Welt\n;;;;;\n2026-12-16T19:42:05.123+01:00;A;1;1;eingelassen;0000\n2026-12-16T19:4");
    f.close();
    QVERIFY2(admissionjournal::read(path, &c, &error), qPrintable(error));
    QCOMPARE(c.events.size(), 0);
    QCOMPARE(c.problems.size(), 4);
    // A device is no journal to write to.
    QVERIFY(!admissionjournal::append(QStringLiteral("/dev/full"), {}, &error));
    QVERIFY(error.contains(QStringLiteral("keine gewöhnliche Datei")));
}

QTEST_GUILESS_MAIN(TstAdmissionJournal)
#include "tst_admissionjournal.moc"
