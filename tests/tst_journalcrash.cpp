// The door's journal under SIGKILL: a child admitting ticket after ticket is
// killed at random moments and started again on the same concert. Every
// ticket it reported admitted is admitted after the restart, none is in the
// journal twice, and a line cut by the kill is skipped, never fatal.
#include "admissionjournal.h"
#include "concertdocument.h"
#include "documentsetup.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

class TstJournalCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedDoorLosesNothing();
};

void TstJournalCrash::killedDoorLosesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("abend.csv"));
    // 120 visitors with one seat each and 30 seats sold on their own.
    QStringList codes;
    {
        ConcertDocument doc;
        setUpDocument(doc, [](BookingState &s) {
            for (int i = 1; i <= 120; ++i) {
                Visitor v;
                v.id = i;
                v.name = QStringLiteral("Gast %1").arg(i);
                s.visitors.append(v);
                s.seats[i].visitorId = i;
            }
            for (int i = 121; i <= 150; ++i)
                s.seats[i].visitorId = 120;
        });
        QString error;
        QVERIFY2(doc.save(file, &error), qPrintable(error));
        for (int i = 1; i <= 119; ++i)
            codes.append(doc.ticketCode(i));
        for (int seat = 121; seat <= 150; ++seat)
            codes.append(doc.ticketCode(-seat));
    }
    const QString codeFile = dir.filePath(QStringLiteral("codes.txt"));
    {
        QFile f(codeFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(codes.join(QLatin1Char('\n')).toLatin1());
    }

    QSet<QString> reported;
    QRandomGenerator random(4711);
    bool finished = false;
    int kills = 0;
    for (int round = 0; round < 60 && !finished; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/admissionchild"), {file, codeFile});
        QVERIFY(child.waitForStarted(10000));
        // Killed after a random share of its work, the later rounds let run.
        const int wantDone = round < 40 ? int(random.bounded(1, 8)) : 1000000;
        QByteArray pending;
        int doneNow = 0;
        QElapsedTimer t;
        t.start();
        while (child.state() != QProcess::NotRunning && t.elapsed() < 30000) {
            child.waitForReadyRead(5);
            pending += child.readAllStandardOutput();
            qsizetype nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                QVERIFY2(!line.startsWith("error"), line.constData());
                if (line.startsWith("done ")) {
                    const QString code = QString::fromLatin1(line.mid(5));
                    QVERIFY2(!reported.contains(code), qPrintable(QStringLiteral("twice: ") + code));
                    reported.insert(code);
                    ++doneNow;
                } else if (line == "end") {
                    finished = true;
                }
            }
            if (!finished && doneNow >= wantDone) {
                // A moment later, so that some kills land inside a write.
                QThread::usleep(random.bounded(0, 3000));
                child.kill();
                ++kills;
                break;
            }
        }
        child.waitForFinished(10000);
        pending += child.readAllStandardOutput();
        for (const QByteArray &line : pending.split('\n')) {
            if (line.startsWith("done ")) {
                const QString code = QString::fromLatin1(line.mid(5));
                QVERIFY2(!reported.contains(code), qPrintable(QStringLiteral("twice: ") + code));
                reported.insert(code);
            } else if (line == "end") {
                finished = true;
            }
        }
    }
    QVERIFY(finished);
    QVERIFY(kills >= 10);

    // After the last restart: everything reported is in, and in the journal once.
    ConcertDocument after;
    QString error;
    QVERIFY2(after.read(file, &error), qPrintable(error));
    QCOMPARE(after.admittedSeatCount(), 149);
    for (const QString &code : std::as_const(reported))
        QCOMPARE(int(after.admit(code).outcome), int(AdmissionResult::AlreadyAdmitted));
    admissionjournal::Contents contents;
    QVERIFY2(admissionjournal::read(after.journalPath(), &contents, &error), qPrintable(error));
    QSet<int> seats;
    for (const AdmissionEvent &e : std::as_const(contents.events)) {
        QCOMPARE(int(e.action), int(AdmissionEvent::Admitted));
        QVERIFY2(!seats.contains(e.seat), qPrintable(QStringLiteral("seat %1 twice").arg(e.seat)));
        seats.insert(e.seat);
    }
    QCOMPARE(seats.size(), 149);
}

QTEST_GUILESS_MAIN(TstJournalCrash)
#include "tst_journalcrash.moc"
