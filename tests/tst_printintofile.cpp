// A printout into a PDF file is whole or not there: it replaces the file
// named only once the job has finished, and a cancel, an error, or the
// program killed while printing leaves the old file as it was. The kill is
// made in a child process (this program started again), which prints a long
// door list and stops after the first row until it is killed.
#include "doorlist.h"
#include "printjob.h"
#include "testdata.h"

#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

QVector<DoorListRow> manyRows(int count)
{
    QVector<DoorListRow> rows;
    for (int i = 0; i < count; ++i) {
        DoorListRow r;
        r.name = QStringLiteral("Besucherin %1").arg(i);
        r.place = QStringLiteral("Köln");
        r.seats = {QStringLiteral("3/%1").arg(i % 20 + 1)};
        r.tickets = 1;
        r.euro = 12.5;
        rows.append(r);
    }
    return rows;
}

// The child: prints into file, says so after the first row, then waits to be killed.
int runChild(const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QString error;
    printDoorList(&printer, manyRows(2000), QStringLiteral("Konzert"), QString(), [](int done, int) {
        if (done == 1) {
            fputs("printing\n", stdout);
            fflush(stdout);
            for (;;)
                ::pause();
        }
        return true;
    }, &error);
    return 1; // never here
}

} // namespace

class TstPrintIntoFile : public QObject
{
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
    void killedWhilePrinting();
};

void TstPrintIntoFile::endings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("finished") << "finished";
    QTest::newRow("cancelled") << "cancelled";
    QTest::newRow("failed") << "failed";
    QTest::newRow("finished, no file before") << "new";
    QTest::newRow("cancelled, no file before") << "new cancelled";
}

void TstPrintIntoFile::endings()
{
    QFETCH(QString, ending);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("Liste.pdf"));
    const QByteArray old = "%PDF-1.4 the list printed before";
    const bool hadFile = !ending.startsWith(QLatin1String("new"));
    if (hadFile)
        QVERIFY(writeFileBytes(file, old));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);

    const QVector<DoorListRow> rows = manyRows(120);
    bool aborted = false;
    QString error;
    bool ok = false;
    if (ending == QLatin1String("failed")) {
        // A job given up after its first page, as on a page that cannot be added.
        PrintJob job(&printer, &error, [&] { aborted = true; });
        QVERIFY(job.begin());
        job.painter().drawText(100, 100, QStringLiteral("Seite 1"));
        ok = job.giveUp(PrintJob::printFailed());
        QVERIFY(aborted); // the printer was told to drop the job
        QCOMPARE(error, PrintJob::printFailed());
    } else {
        const bool cancel = ending.endsWith(QLatin1String("cancelled"));
        ok = printDoorList(&printer, rows, QStringLiteral("Konzert"), QString(),
                           [cancel](int done, int total) { return !cancel || done < total / 2; }, &error);
    }
    const bool finished = ending == QLatin1String("finished") || ending == QLatin1String("new");
    QCOMPARE(ok, finished);
    if (finished) {
        QVERIFY(fileBytes(file).startsWith("%PDF"));
        QVERIFY(fileBytes(file).size() > old.size());
        QCOMPARE(PrintJob::pagesOfLastJob(), int(doorListPages(rows).size()));
    } else if (hadFile) {
        QCOMPARE(fileBytes(file), old);
    } else {
        QVERIFY(!QFileInfo::exists(file));
    }
    // The printer names the file again, and no temporary file is left.
    QCOMPARE(printer.outputFileName(), file);
    QCOMPARE(entries(tmp.path()), finished || hadFile ? QStringList{"Liste.pdf"} : QStringList());
    QCOMPARE(PrintJob::destinationOf(&printer), QStringLiteral("Liste.pdf"));
    QCOMPARE(PrintJob::sentText(14, QStringLiteral("mit 168 Karten"), QStringLiteral("PDF")),
             QStringLiteral("14 Seiten mit 168 Karten an „PDF“ gesendet"));
}

void TstPrintIntoFile::killedWhilePrinting()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("Karten.pdf"));
    QByteArray old = "%PDF-1.4 ";
    old += QByteArray(500 * 1024, 'k'); // an earlier printout of some size
    QVERIFY(writeFileBytes(file, old));

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), file});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() == QProcess::NotRunning, 60000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("printing"));
    // The job goes into a file of its own beside the old one.
    QStringList during = entries(tmp.path());
    QCOMPARE(during.size(), 2);
    QCOMPARE(fileBytes(file), old);

    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(fileBytes(file), old);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]));
    TstPrintIntoFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printintofile.moc"
