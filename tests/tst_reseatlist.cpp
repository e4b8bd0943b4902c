// The list of moved seats to tell the visitors: its rows from a proposal,
// and the printed pages read back from a PDF.
#include "reseatlist.h"
#include "seatname.h"
#include "testdata.h"
#include "testpdf.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prints the rows to a PDF at the given path, always as the move from the AllChairs seating to
// BenchesOnly, under a fixed concert title and date. The page heading and foot checked in the
// tests below come from these four arguments. The result is printReseatList's, and its message is
// left in error.
bool printToPdf(const QString &path, const QVector<ReseatListRow> &rows, QString *error)
{
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    return printReseatList(&pdf, rows, hall::AllChairs, hall::BenchesOnly, QStringLiteral("Adventskonzert"),
                           QStringLiteral("Sonntag, 1. Dezember"), error);
}

} // namespace

class TstReseatList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsFromAProposal();
    void renumberedSeatsAreListed();
    void printedList();
    void longListBreaksPages();
    void unopenableDevice();

private:
    // One temporary directory for the whole test case holds every PDF written here. initTestCase
    // stops the case if it could not be made.
    QTemporaryDir m_dir;
    // Set once in initTestCase. Every test that reads a PDF back skips while it is false.
    bool m_pdftotext = false;
};

void TstReseatList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Called with no file, only to learn into m_pdftotext whether the text of a PDF can be read
    // back.
    pdfText(QString(), &m_pdftotext);
}

// Visitor 9 has no entry in the visitor list, so the row is named "Nr. 9" and has no place. Uwe's
// target of 0 leaves "to" empty. Käthe's moves are given second seat first but come out by seat,
// and the targets take BenchesOnly numbers: position 4 of row 4 reads as Platz 1, position 5 as
// Platz 2.
void TstReseatList::rowsFromAProposal()
{
    SeatTable seats = pricedSeats(hall::AllChairs);
    const VisitorList visitors{Visitor(), person(1, QStringLiteral("Weiß, Käthe"), QStringLiteral("Brennholm")),
                               person(2, QStringLiteral("Ärger, Uwe"), QStringLiteral("Auendorf"))};
    reseat::Proposal p;
    p.fromVariant = hall::AllChairs;
    p.toVariant = hall::BenchesOnly;
    // Käthe: two chairs of row 3 to row 4; Uwe: row 13, no seat found, and
    // one more seat booked under a number nobody holds.
    p.visitors = {{1, {{seatAtPosition(3, 2), seatAtPosition(4, 5)}, {seatAtPosition(3, 1), seatAtPosition(4, 4)}}},
                  {2, {{seatAtPosition(13, 1), 0}}},
                  {9, {{seatAtPosition(14, 1), seatAtPosition(12, 2)}}}};
    // Rows are ordered by name with the German collator, so "Ärger" sorts as an A and comes before
    // "Nr. 9" and "Weiß".
    const QVector<ReseatListRow> rows = reseatListRows(visitors, seats, p, germanCollator());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).name, QStringLiteral("Ärger, Uwe"));
    QCOMPARE(rows.at(0).place, QStringLiteral("Auendorf"));
    QCOMPARE(rows.at(0).lines.size(), 1);
    QCOMPARE(rows.at(0).lines.at(0).from, QStringLiteral("Reihe 13 Platz 1"));
    QVERIFY(rows.at(0).lines.at(0).to.isEmpty());
    QCOMPARE(rows.at(1).name, QStringLiteral("Nr. 9"));
    QCOMPARE(rows.at(1).lines.at(0).to, QStringLiteral("Reihe 12 Platz 1"));
    const ReseatListRow &kaethe = rows.at(2);
    QCOMPARE(kaethe.lines.size(), 2);
    // In seat order; the old seat in the old seating, the new in the new.
    QCOMPARE(kaethe.lines.at(0).from, QStringLiteral("Reihe 3 Platz 1"));
    QCOMPARE(kaethe.lines.at(0).to, QStringLiteral("Reihe 4 Platz 1"));
    QCOMPARE(kaethe.lines.at(1).from, QStringLiteral("Reihe 3 Platz 2"));
    QCOMPARE(kaethe.lines.at(1).to, QStringLiteral("Reihe 4 Platz 2"));
    // One padding per row plus one line height per seat line; Käthe's two lines give RowPadding +
    // 2 * LineHeight.
    QCOMPARE(reseatlist::rowHeight(kaethe), reseatlist::RowPadding + 2 * reseatlist::LineHeight);
}

// Benches keep their place when the chairs go, but row 12's lose the numbers
// of the chairs before them: a ticket printed for "Platz 7" names another
// seat now. Such seats are listed beside the moved ones; a seat whose number
// stays is not.
void TstReseatList::renumberedSeatsAreListed()
{
    SeatTable seats = pricedSeats(hall::AllChairs);
    int renumbered = 0, unchanged = 0;
    // Index 0 is skipped. The loop stops once one seat whose number changes in BenchesOnly and one
    // whose number stays have both been found.
    for (int i = 1; i < seats.size() && (renumbered == 0 || unchanged == 0); ++i) {
        const int after = reseat::numberIn(seats, i, hall::BenchesOnly);
        // A number of 0 means the seat is not offered on benches, so it is neither kind.
        if (after == 0)
            continue;
        if (after != seats.at(i).number && renumbered == 0)
            renumbered = i;
        else if (after == seats.at(i).number && unchanged == 0)
            unchanged = i;
    }
    QVERIFY(renumbered > 0 && unchanged > 0);
    // Visitor 2 holds both seats but is not in the proposal; only the number change can bring them
    // into the list.
    seats[renumbered].visitorId = 2;
    seats[unchanged].visitorId = 2;
    seats[seatAtPosition(3, 2)].visitorId = 1;
    const VisitorList visitors{Visitor(), person(1, QStringLiteral("Weiß, Käthe"), QStringLiteral("Brennholm")),
                               person(2, QStringLiteral("Ohm, Familie"), QStringLiteral("Süderlügum"))};
    reseat::Proposal p;
    p.fromVariant = hall::AllChairs;
    p.toVariant = hall::BenchesOnly;
    p.visitors = {{1, {{seatAtPosition(3, 2), seatAtPosition(4, 5)}}}};
    const QVector<ReseatListRow> rows = reseatListRows(visitors, seats, p, germanCollator());
    // Ohm's row carries only the renumbered seat, and the unchanged one is left out. Käthe's row
    // sorts after it and holds her moved seat, which is not flagged as renumbered.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).name, QStringLiteral("Ohm, Familie"));
    QCOMPARE(rows.at(0).lines.size(), 1);
    const ReseatListLine &line = rows.at(0).lines.first();
    QVERIFY(line.renumbered);
    QCOMPARE(line.from, seatName(seats, renumbered));
    QCOMPARE(line.to, QStringLiteral("Reihe %1 Platz %2")
                          .arg(seats.at(renumbered).row)
                          .arg(reseat::numberIn(seats, renumbered, hall::BenchesOnly)));
    QVERIFY(!rows.at(1).lines.first().renumbered);

    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    const QString path = m_dir.filePath(QStringLiteral("nummern.pdf"));
    QString error;
    QVERIFY2(printToPdf(path, rows, &error), qPrintable(error));
    // The foot counts moved and renumbered seats apart, one each here.
    QVERIFY2(pdfRawText(path).contains(QStringLiteral("1 Platz umgesetzt, 1 Platz mit neuer Nummer")),
             qPrintable(pdfRawText(path)));
}

void TstReseatList::printedList()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    // The rows are built by hand, so only the printing is tested. An empty "to" is printed as
    // "kein Platz frei".
    const QVector<ReseatListRow> rows{
        {QStringLiteral("Ärger, Uwe"), QStringLiteral("Auendorf"), {{QStringLiteral("Reihe 13 Platz 1"), QString()}}},
        {QStringLiteral("Weiß, Käthe"), QStringLiteral("Brennholm"),
         {{QStringLiteral("Reihe 3 Platz 1"), QStringLiteral("Reihe 4 Platz 1")},
          {QStringLiteral("Reihe 3 Platz 2"), QStringLiteral("Reihe 4 Platz 2")}}}};
    const QString path = m_dir.filePath(QStringLiteral("umsetzung.pdf"));
    QString error;
    QVERIFY2(printToPdf(path, rows, &error), qPrintable(error));
    QCOMPARE(pdfPageCount(path), 1);
    const QString text = pdfRawText(path);
    // Each piece must appear as written in the extracted text. A table row's cells come out in
    // order, one blank apart. The totals count two moved seats and Uwe's seat without a new one.
    for (const QString &piece :
         {QStringLiteral("Umsetzungsliste"),
          QStringLiteral("Bestuhlung „Nur Bänke“ statt „Max. Bestuhlung“"),
          QStringLiteral("Name Ort bisher neu"),
          QStringLiteral("Ärger, Uwe Auendorf Reihe 13 Platz 1 kein Platz frei"),
          QStringLiteral("Weiß, Käthe Brennholm Reihe 3 Platz 1 Reihe 4 Platz 1"),
          QStringLiteral("Reihe 3 Platz 2 Reihe 4 Platz 2"),
          QStringLiteral("2 Plätze umgesetzt, 1 Platz ohne neuen Platz"),
          QStringLiteral("Adventskonzert – Sonntag, 1. Dezember"), QStringLiteral("Seite 1 von 1")})
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral("\nin: ") + text));
    // The rows are printed in the order given.
    QVERIFY(text.indexOf(QStringLiteral("Ärger")) < text.indexOf(QStringLiteral("Weiß")));
}

// A long list goes on over pages, each with its header and foot, every
// visitor once, the totals on the last page only.
void TstReseatList::longListBreaksPages()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    QVector<ReseatListRow> rows;
    // Sixty visitors with two lines each, one moved and one without a seat, fill more than one
    // page. i % 12 + 1 keeps the seat numbers within 1 to 12.
    for (int i = 1; i <= 60; ++i)
        rows.append({QStringLiteral("Gast %1").arg(i, 3, 10, QLatin1Char('0')), QString(),
                     {{QStringLiteral("Reihe 13 Platz %1").arg(i % 12 + 1), QStringLiteral("Reihe 12 Platz 2")},
                      {QStringLiteral("Reihe 14 Platz %1").arg(i % 12 + 1), QString()}}});
    const QString path = m_dir.filePath(QStringLiteral("lang.pdf"));
    QString error;
    QVERIFY2(printToPdf(path, rows, &error), qPrintable(error));
    const int pages = pdfPageCount(path);
    QVERIFY(pages >= 2);
    const QString text = pdfRawText(path);
    // The title and the column heads repeat once on every page.
    QCOMPARE(text.count(QStringLiteral("Umsetzungsliste")), pages);
    QCOMPARE(text.count(QStringLiteral("Name Ort bisher neu")), pages);
    QVERIFY(text.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
    for (int i = 1; i <= 60; ++i)
        QCOMPARE(text.count(QStringLiteral("Gast %1 ").arg(i, 3, 10, QLatin1Char('0'))), 1);
    QCOMPARE(text.count(QStringLiteral("60 Plätze umgesetzt, 60 Plätze ohne neuen Platz")), 1);
    // The totals come after the last visitor, that is on the last page.
    QVERIFY(text.lastIndexOf(QStringLiteral("Gast 060")) < text.indexOf(QStringLiteral("60 Plätze umgesetzt")));
}

void TstReseatList::unopenableDevice()
{
    QString error;
    const QString blocker = m_dir.filePath(QStringLiteral("datei"));
    // A plain file named "datei" is written, so a path that treats it as a directory cannot be
    // opened.
    QVERIFY(writeFileBytes(blocker, "x"));
    QVERIFY(!printToPdf(blocker + QStringLiteral("/liste.pdf"), {}, &error));
    // With an empty list and a device that cannot open, printing fails with this message.
    QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));
}

QTEST_MAIN(TstReseatList)
#include "tst_reseatlist.moc"
