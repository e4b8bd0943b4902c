// The evening's account: its figures from the example data with door sales
// and admissions added, and the printed page as pdftotext reads it.
#include "datafile.h"
#include "eveningaccount.h"
#include "halllayout.h"
#include "imagebounds.h"
#include "testdata.h"
#include "testpdf.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The example data as the program reads it, on the largest seating at 20 €
// in every category; the file's own prices then stand on its seats. Its
// bookings, by the seats' categories on this seating:
//   category 1: seats 3 (25,00, a price of its own), 4, 12, 26, 27 (20,00 each)
//   category 2: seats 100, 101, 102 (20,00 each)
//   category 3: seats 140, 141, 142, 143 (15,00 each)
struct Example
{
    VisitorList visitors{Visitor()};
    SeatTable seats = pricedSeats();
    DoorSaleList sales;
    QHash<int, qint64> admitted;
};

bool readExample(Example &e)
{
    QString error;
    if (!readDataFile(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), e.visitors, e.seats, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

DoorSale sale(qint32 visitor, DoorSale::Payment payment, double price)
{
    DoorSale s;
    s.key = doorsale::newKey();
    s.visitor = visitor;
    s.payment = payment;
    s.price = price;
    s.time = QDateTime(QDate(2026, 12, 17), QTime(19, 30));
    return s;
}

// Three sales at the door, each booking free seats to a new visitor:
// visitor 6 "Bar" seats 5 and 6 (category 1 at 20,00, sold together for
// 35,00), visitor 7 "Karte" seat 13 for 20,00, visitor 8 "Frei" seat 150.
// Admitted: the door's four seats and the advance seats 3, 4 and 100.
void addEvening(Example &e)
{
    e.seats[5].visitorId = 6;
    e.seats[6].visitorId = 6;
    e.seats[13].visitorId = 7;
    e.seats[150].visitorId = 8;
    e.sales = {sale(6, DoorSale::Cash, 35.0), sale(7, DoorSale::Card, 20.0), sale(8, DoorSale::Free, 0.0)};
    for (int seat : {5, 6, 13, 150, 3, 4, 100})
        e.admitted.insert(seat, 1797532200000 + seat);
}

// Exactly: QCOMPARE would take 0,30000000000000004 for 0,3.
#define COMPARE_EURO(actual, expected)                                                                         \
    QVERIFY2((actual) == (expected), qPrintable(QString::number(actual, 'g', 17)))

void compareLine(const EveningAccount::Line &line, int seats, double sum)
{
    QCOMPARE(line.seats, seats);
    COMPARE_EURO(line.sum, sum);
}

// The page A4 into a PDF, with no printer margin, as the program prints it.
bool paintPdf(const QString &path, const EveningAccount &account, const QString &title1, const QString &title2)
{
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    eveningaccount::paint(painter, QRectF(0, 0, pdf.width(), pdf.height()), account, title1, title2,
                          QDate(2026, 12, 17));
    return painter.end();
}

// The page's lines as pdftotext lays them out, blanks collapsed, empty ones
// left out.
QStringList pageLines(const QString &path)
{
    QStringList lines;
    for (const QString &l : pdfText(path).split(QLatin1Char('\n'))) {
        const QString s = l.simplified();
        if (!s.isEmpty())
            lines << s;
    }
    return lines;
}

} // namespace

class TstEveningAccount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void figuresOfTheExampleEvening();
    void noDoorSale();
    void admittedFreeSeatIsIgnored();
    void sumsAreWholeCents();
    void seatOfNoCategoryCountsInTheTotal();
    void freeSaleTakesNothing();
    void printedPage();
    void printedPageWithoutDoorSale();
    void largestFiguresAndLongTitlesFit();

private:
    QTemporaryDir m_dir;
    bool m_pdftotext = false;
};

void TstEveningAccount::initTestCase()
{
    QVERIFY(m_dir.isValid());
    pdfText(QString(), &m_pdftotext);
}

void TstEveningAccount::figuresOfTheExampleEvening()
{
    Example e;
    QVERIFY(readExample(e));
    addEvening(e);
    // The seats' categories on this seating, which the comments above count on.
    for (int seat : {3, 4, 5, 6, 12, 13, 26, 27})
        QCOMPARE(e.seats[seat].category, 1);
    for (int seat : {100, 101, 102})
        QCOMPARE(e.seats[seat].category, 2);
    for (int seat : {140, 141, 142, 143, 150})
        QCOMPARE(e.seats[seat].category, 3);

    const EveningAccount a = eveningaccount::compute(e.seats, e.sales, e.admitted);
    compareLine(a.advance[0], 5, 105.0);        // 25 + 4 * 20
    compareLine(a.advance[1], 3, 60.0);         // 3 * 20
    compareLine(a.advance[2], 4, 60.0);         // 4 * 15
    compareLine(a.advanceTotal, 12, 225.0);     // 105 + 60 + 60
    // The sales' prices, not the seats': Bar 35 for two seats of 20.
    compareLine(a.door[DoorSale::Cash], 2, 35.0);
    compareLine(a.door[DoorSale::Card], 1, 20.0);
    compareLine(a.door[DoorSale::Free], 1, 0.0); // seat 150 is priced 15, the sale took nothing
    compareLine(a.doorTotal, 4, 55.0);
    QCOMPARE(a.admittedSeats, 7);      // 4 at the door + seats 3, 4, 100
    QCOMPARE(a.notAdmittedSeats, 9);   // 16 booked - 7
    COMPARE_EURO(a.expectedCash, 35.0);
}

void TstEveningAccount::noDoorSale()
{
    Example e;
    QVERIFY(readExample(e));
    e.admitted = {{3, 1}, {4, 2}};
    const EveningAccount a = eveningaccount::compute(e.seats, e.sales, e.admitted);
    compareLine(a.advance[0], 5, 105.0);
    compareLine(a.advance[1], 3, 60.0);
    compareLine(a.advance[2], 4, 60.0);
    compareLine(a.advanceTotal, 12, 225.0);
    for (const EveningAccount::Line &line : a.door)
        compareLine(line, 0, 0.0);
    compareLine(a.doorTotal, 0, 0.0);
    QCOMPARE(a.admittedSeats, 2);
    QCOMPARE(a.notAdmittedSeats, 10);
    COMPARE_EURO(a.expectedCash, 0.0);
}

void TstEveningAccount::admittedFreeSeatIsIgnored()
{
    // Seat 50 is free (released after it was admitted, say), seat 0 is the
    // placeholder and 181 lies beyond the hall: none of them counts either way.
    Example e;
    QVERIFY(readExample(e));
    QVERIFY(e.seats[50].visitorId == 0);
    e.admitted = {{50, 1}, {0, 2}, {181, 3}, {140, 4}};
    const EveningAccount a = eveningaccount::compute(e.seats, e.sales, e.admitted);
    QCOMPARE(a.admittedSeats, 1);
    QCOMPARE(a.notAdmittedSeats, 11);
    QCOMPARE(a.admittedSeats + a.notAdmittedSeats, a.advanceTotal.seats);
}

void TstEveningAccount::sumsAreWholeCents()
{
    // Ten cents three times as float seat prices, and two cash sales of 0,10
    // and 0,20 sharing their payment: added as they come, both would be
    // 0,30000000000000004.
    SeatTable seats = pricedSeats();
    for (int seat : {1, 2, 3}) {
        seats[seat].visitorId = 1;
        seats[seat].price = 0.1f;
    }
    seats[10].visitorId = 2;
    seats[11].visitorId = 3;
    const DoorSaleList sales{sale(2, DoorSale::Cash, 0.1), sale(3, DoorSale::Cash, 0.2)};
    const EveningAccount a = eveningaccount::compute(seats, sales, {});
    QCOMPARE(seats[1].category, 1);
    compareLine(a.advance[0], 3, 0.3);
    compareLine(a.advanceTotal, 3, 0.3);
    compareLine(a.door[DoorSale::Cash], 2, 0.3);
    compareLine(a.doorTotal, 2, 0.3);
    COMPARE_EURO(a.expectedCash, 0.3);
}

void TstEveningAccount::seatOfNoCategoryCountsInTheTotal()
{
    Example e;
    QVERIFY(readExample(e));
    e.seats[3].category = 0;  // booked in advance, 25,00
    e.seats[26].category = 4; // booked in advance, 20,00
    const EveningAccount a = eveningaccount::compute(e.seats, e.sales, e.admitted);
    compareLine(a.advance[0], 3, 60.0);     // 12, 4, 27 are left in category 1
    compareLine(a.advanceTotal, 12, 225.0); // still every seat and euro
}

void TstEveningAccount::freeSaleTakesNothing()
{
    // A free sale that carries a price (a file edited by hand) still took
    // nothing: neither its line nor the door's total shows the price.
    SeatTable seats = pricedSeats();
    seats[7].visitorId = 9;
    const EveningAccount a = eveningaccount::compute(seats, {sale(9, DoorSale::Free, 5.0)}, {});
    compareLine(a.door[DoorSale::Free], 1, 0.0);
    compareLine(a.doorTotal, 1, 0.0);
    compareLine(a.advanceTotal, 0, 0.0);
    COMPARE_EURO(a.expectedCash, 0.0);
}

void TstEveningAccount::printedPage()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    Example e;
    QVERIFY(readExample(e));
    addEvening(e);
    const EveningAccount a = eveningaccount::compute(e.seats, e.sales, e.admitted);
    const QString path = m_dir.filePath(QStringLiteral("abrechnung.pdf"));
    QVERIFY(paintPdf(path, a, QStringLiteral("Adventskonzert"), QStringLiteral("Kirche St. Marien, 19 Uhr")));
    QCOMPARE(pdfPageCount(path), 1);
    const QStringList expected{
        QStringLiteral("Abrechnung 17.12.2026"),
        QStringLiteral("Adventskonzert"),
        QStringLiteral("Kirche St. Marien, 19 Uhr"),
        QStringLiteral("Vorverkauf"),
        QStringLiteral("Kat. 1 5 Plätze 105,00 €"),
        QStringLiteral("Kat. 2 3 Plätze 60,00 €"),
        QStringLiteral("Kat. 3 4 Plätze 60,00 €"),
        QStringLiteral("Summe Vorverkauf 12 Plätze 225,00 €"),
        QStringLiteral("Abendkasse"),
        QStringLiteral("Bar 2 Plätze 35,00 €"),
        QStringLiteral("Karte 1 Platz 20,00 €"),
        QStringLiteral("Frei 1 Platz 0,00 €"),
        QStringLiteral("Summe Abendkasse 4 Plätze 55,00 €"),
        QStringLiteral("Einlass"),
        QStringLiteral("Eingelassen: 7 Plätze"),
        QStringLiteral("Nicht eingelassen: 9 Plätze"),
        QStringLiteral("Kasse gezählt: ________ € Erwartet (Bar): 35,00 €"),
    };
    QCOMPARE(pageLines(path), expected);
}

void TstEveningAccount::printedPageWithoutDoorSale()
{
    if (!m_pdftotext)
        QSKIP("pdftotext is not installed");
    Example e;
    QVERIFY(readExample(e));
    const EveningAccount a = eveningaccount::compute(e.seats, e.sales, e.admitted);
    const QString path = m_dir.filePath(QStringLiteral("ohne-abendkasse.pdf"));
    // No titles: the page goes on without their lines.
    QVERIFY(paintPdf(path, a, QString(), QStringLiteral("  ")));
    const QStringList lines = pageLines(path);
    QCOMPARE(lines.value(0), QStringLiteral("Abrechnung 17.12.2026"));
    QCOMPARE(lines.value(1), QStringLiteral("Vorverkauf"));
    for (const QString &line : {QStringLiteral("Summe Vorverkauf 12 Plätze 225,00 €"),
                                QStringLiteral("Bar 0 Plätze 0,00 €"), QStringLiteral("Karte 0 Plätze 0,00 €"),
                                QStringLiteral("Frei 0 Plätze 0,00 €"),
                                QStringLiteral("Summe Abendkasse 0 Plätze 0,00 €"),
                                QStringLiteral("Eingelassen: 0 Plätze"), QStringLiteral("Nicht eingelassen: 12 Plätze"),
                                QStringLiteral("Kasse gezählt: ________ € Erwartet (Bar): 0,00 €")})
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + lines.join(u'\n')));
}

void TstEveningAccount::largestFiguresAndLongTitlesFit()
{
    EveningAccount a;
    for (EveningAccount::Line &line : a.advance)
        line = {180, 99999.99};
    a.advanceTotal = {180, 99999.99};
    for (EveningAccount::Line &line : a.door)
        line = {180, 99999.99};
    a.doorTotal = {180, 99999.99};
    a.admittedSeats = 180;
    a.notAdmittedSeats = 180;
    a.expectedCash = 99999.99;
    const QString title1 = QStringLiteral("Großes Weihnachtsoratorium mit Chor, Orchester und Solisten der "
                                          "Kantorei an der Kirche St. Marien zu Brennholm, Teile I bis VI");
    const QString title2 = QStringLiteral("Mittwoch, 17. Dezember 2026, Einlass 18:30 Uhr, Beginn 19:00 Uhr,\t"
                                          "Ende gegen 22:00 Uhr, anschließend Punsch im Gemeindehaus");

    // On paper: every figure whole, the titles shortened with "…".
    if (m_pdftotext) {
        const QString path = m_dir.filePath(QStringLiteral("gross.pdf"));
        QVERIFY(paintPdf(path, a, title1, title2));
        const QStringList lines = pageLines(path);
        for (const QString &label : {QStringLiteral("Kat. 1"), QStringLiteral("Kat. 2"), QStringLiteral("Kat. 3"),
                                     QStringLiteral("Summe Vorverkauf"), QStringLiteral("Bar"),
                                     QStringLiteral("Karte"), QStringLiteral("Frei"),
                                     QStringLiteral("Summe Abendkasse")}) {
            const QString line = label + QStringLiteral(" 180 Plätze 99999,99 €");
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + lines.join(u'\n')));
        }
        QVERIFY(lines.contains(QStringLiteral("Eingelassen: 180 Plätze")));
        QVERIFY(lines.contains(QStringLiteral("Nicht eingelassen: 180 Plätze")));
        QVERIFY(lines.contains(QStringLiteral("Kasse gezählt: ________ € Erwartet (Bar): 99999,99 €")));
        for (const QString &title : {title1, QString(title2).replace(u'\t', u' ')}) {
            const auto shown = std::find_if(lines.cbegin(), lines.cend(),
                                            [&](const QString &l) { return l.startsWith(title.left(20)); });
            QVERIFY2(shown != lines.cend(), qPrintable(title));
            QVERIFY2(shown->endsWith(u'…') && title.startsWith(shown->chopped(1)), qPrintable(*shown));
        }
    }

    // In pixels: nothing painted within 10 mm of the sheet's edges, however
    // the page is placed on the device.
    const double dpmm = 100 / 25.4;
    const QSizeF a4(210 * dpmm, 297 * dpmm);
    const QPointF offset(40, 25);
    QImage img((a4 + QSizeF(2 * offset.x(), 2 * offset.y())).toSize(), QImage::Format_RGB32);
    img.setDotsPerMeterX(100000 / 25.4);
    img.setDotsPerMeterY(100000 / 25.4);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        eveningaccount::paint(painter, QRectF(offset, a4), a, title1, title2, QDate(2026, 12, 17));
    }
    const QRect ink = boundsWhere(img, [&](int x, int y) { return qGray(img.pixel(x, y)) < 160; });
    QVERIFY(!ink.isNull());
    const QRectF inside = QRectF(offset, a4).adjusted(10 * dpmm, 10 * dpmm, -10 * dpmm, -10 * dpmm);
    QVERIFY2(inside.contains(QRectF(ink)),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // The cash box is framed: at the left margin a dark column of pixels
    // runs down its height of 14 mm.
    int longestRun = 0;
    const int margin = int(offset.x() + 12 * dpmm);
    for (int x = margin - 2; x <= margin + 2; ++x) {
        int run = 0;
        for (int y = 0; y < img.height(); ++y) {
            run = qGray(img.pixel(x, y)) < 160 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    QVERIFY2(longestRun >= int(13.5 * dpmm) && longestRun <= int(15 * dpmm), qPrintable(QString::number(longestRun)));
}

QTEST_MAIN(TstEveningAccount)
#include "tst_eveningaccount.moc"
