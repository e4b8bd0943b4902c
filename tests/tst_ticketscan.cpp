// The codes as a reader at the door sees them: every ticket of the example
// concert printed into a PDF, the pages rendered at 150 dpi (pdftoppm), every
// QR symbol read back (zbarimg) and admitted: each ticket admits once, the
// second time it is refused.
#include "concertdocument.h"
#include "ticketlayout.h"
#include "ticketpainter.h"
#include "ticketprinter.h"

#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TstTicketScan : public QObject
{
    Q_OBJECT

private slots:
    void everyPrintedCodeAdmitsOnce();
};

void TstTicketScan::everyPrintedCodeAdmitsOnce()
{
    // Both tools are required: one renders the pages, the other reads the symbols.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (pdftoppm.isEmpty() || zbarimg.isEmpty())
        QSKIP("pdftoppm or zbarimg missing (scripts/deps.sh installs poppler-utils and zbar-tools)");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("beispiel.csv"));
    QVERIFY(QFile::copy(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), file));
    // The copy may keep the asset's read-only mode, which would stop the save that follows.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ConcertDocument doc;
    QString error;
    QVERIFY2(doc.read(file, &error), qPrintable(error));
    QVERIFY2(doc.save(file, &error), qPrintable(error)); // the codes' concert is in the file

    // Every visitor's tickets, and the remainder tickets of the first free seats.
    QVector<QVector<TicketLine>> tickets;
    QMultiHash<QString, int> printed; // code -> entry
    // ticketLayouts may return several tickets per visitor, all with the same code, so printed can
    // hold one code more than once.
    for (int i = 1; i <= doc.visitorCount(); ++i) {
        for (const QVector<TicketLine> &t : ticketLayouts(QStringLiteral("Konzert"), QStringLiteral("Auenkapelle"),
                                                          doc.visitors(), doc.seats(), i, doc.ticketCode(i))) {
            tickets.append(t);
            printed.insert(doc.ticketCode(i), i);
        }
    }
    // Remainder tickets use the negative seat index as their entry, which keeps them apart from
    // visitor numbers.
    const QVector<int> free = remainderSeatIndices(doc.seats()).mid(0, 30);
    for (int seat : free) {
        tickets.append(ticketLayouts(QStringLiteral("Konzert"), QStringLiteral("Auenkapelle"), doc.visitors(),
                                     doc.seats(), -seat, doc.ticketCode(-seat)).first());
        printed.insert(doc.ticketCode(-seat), -seat);
    }
    QVERIFY(tickets.size() > 24); // several sheets

    const QString pdfFile = dir.filePath(QStringLiteral("karten.pdf"));
    {
        QPdfWriter pdf(pdfFile);
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        TicketTemplate ticketTemplate(QStringLiteral(PV_ASSETS_DIR "/EKarteLeer.jpg"));
        // The numbers are indices into tickets, so the callback simply hands back that ticket's
        // lines.
        QVector<int> nrs;
        for (int i = 0; i < tickets.size(); ++i)
            nrs.append(i);
        QVERIFY2(printTicketSheets(
                     &pdf, ticketTemplate, nrs,
                     [&tickets](int i, QVector<TicketLine> *lines, QString *) {
                         *lines = tickets.at(i);
                         return true;
                     },
                     {}, &error),
                 qPrintable(error));
    }

    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdfFile,
                            dir.filePath(QStringLiteral("seite"))});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    QStringList pages;
    for (const QString &name : QDir(dir.path()).entryList({QStringLiteral("seite*.png")}, QDir::Files, QDir::Name))
        pages.append(dir.filePath(name));
    // Rounds up twelve to a sheet: 30 tickets give 3 pages.
    QCOMPARE(pages.size(), int((tickets.size() + 11) / 12));

    // Each ticket on its own, as a reader at the door sees it.
    QStringList cuts;
    int ticket = 0;
    for (const QString &page : std::as_const(pages)) {
        const QImage image(page);
        QVERIFY(!image.isNull());
        for (int pos = 0; pos < ticketprint::TicketsPerPage && ticket < tickets.size(); ++pos, ++ticket) {
            // cellRect is in 600-dpi dots; dividing by 4 maps it onto the 150-dpi render.
            const QRectF dots = ticketprint::cellRect(pos, QSize(1700, 780));
            const QRect cell = QRectF(dots.topLeft() / 4, dots.size() / 4).toAlignedRect();
            // Zero-padded names keep the cut files in ticket order.
            const QString cut = dir.filePath(QStringLiteral("karte%1.png").arg(ticket, 3, 10, QLatin1Char('0')));
            QVERIFY(image.copy(cell).save(cut));
            cuts.append(cut);
        }
    }
    QProcess scan;
    // All symbologies are disabled and then QR is enabled; --raw prints only the decoded text, one
    // line per symbol.
    scan.start(zbarimg, QStringList{QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                    QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable")}
                            + cuts);
    QVERIFY(scan.waitForFinished(120000));
    QStringList decoded;
    for (const QByteArray &line : scan.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            decoded.append(QString::fromLatin1(line.trimmed()));
    }
    // Every ticket's symbol was read, and read as printed.
    QCOMPARE(decoded.size(), tickets.size());
    // QMultiHash::keys() repeats a key for each value, so this list also has one entry per printed
    // ticket.
    QStringList expected = printed.keys();
    expected.sort();
    decoded.sort();
    QCOMPARE(decoded, expected);

    // After removing duplicates, each code is admitted once here and then tried a second time.
    decoded.removeDuplicates();
    for (const QString &code : std::as_const(decoded)) {
        // Every value stored under one code is the same entry, so any of them will do.
        const int entry = printed.value(code);
        const AdmissionResult first = doc.admit(code);
        // A remainder ticket belongs to an unsold seat and is answered with that seat alone.
        if (entry < 0) {
            QCOMPARE(int(first.outcome), int(AdmissionResult::SeatNotSold));
            QCOMPARE(first.seats, QVector<int>{-entry});
            continue;
        }
        // Visitors without seats are skipped, since there is nothing to admit.
        const bool hasSeats = first.outcome != AdmissionResult::NoSeats;
        if (!hasSeats)
            continue;
        QVERIFY2(first.admitted(), qPrintable(code + QLatin1Char(' ') + first.headline));
        QCOMPARE(first.name, doc.visitors().at(entry).name);
        const AdmissionResult second = doc.admit(code);
        QCOMPARE(int(second.outcome), int(AdmissionResult::AlreadyAdmitted));
    }
    // By the end, every occupied seat has been admitted exactly through its visitor's code.
    QCOMPARE(doc.admittedSeatCount(), doc.occupiedSeatCount());
}

QTEST_MAIN(TstTicketScan)
#include "tst_ticketscan.moc"
