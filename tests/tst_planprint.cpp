// The printed seat plan: the name rule, the labels of booked seats in each
// seating variant as pdftotext reads them, and the colours on the page.
#include "halllayout.h"
#include "planprint.h"
#include "summary.h"
#include "testdata.h"
#include "testpdf.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Three visitors booking seats that each variant offers, and a chair that
// only "Max. Bestuhlung" offers.
PlanPrintData bookedPlan(int variant)
{
    PlanPrintData d;
    d.seats = pricedSeats(variant, 25, 20, 15);
    d.visitors = {Visitor(), person(1, "Ohm, Ida"), person(2, "Kai Lund"), person(3, "Vollkornbäckerei-Schönherr, Wilhelmine"),
                 person(4, "Brandt, Otto")};
    d.title1 = QStringLiteral("Adventskonzert");
    d.title2 = QStringLiteral("Sonntag, 1. Dezember, 17 Uhr");
    d.price1 = 25;
    d.price2 = 20;
    d.price3 = 15;
    d.seats[1].visitorId = 1;  // row 1, benches: offered in every variant
    d.seats[2].visitorId = 1;
    d.seats[40].visitorId = 2; // row 4
    d.seats[100].visitorId = 3;
    return d;
}

int countOf(const QString &text, const QString &word)
{
    return int(text.count(word));
}

} // namespace

class TstPlanPrint : public QObject
{
    Q_OBJECT
private slots:
    void nameLines_data();
    void nameLines();
    void labelsInEveryVariant_data();
    void labelsInEveryVariant();
    void namesCutToTheSeat_data();
    void namesCutToTheSeat();
    void coloursOnThePage_data();
    void coloursOnThePage();
    void unopenableDevice();

private:
    QTemporaryDir m_dir;
};

void TstPlanPrint::nameLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("surname, given") << "Müller, Anna" << QStringList{"Müller", "Anna"};
    QTest::newRow("given surname") << "Anna Müller" << QStringList{"Müller", "Anna"};
    QTest::newRow("two given names") << "Anna Maria Müller" << QStringList{"Müller", "Anna Maria"};
    QTest::newRow("blanks and tab") << "  Ohm ,\tFamilie " << QStringList{"Ohm", "Familie"};
    QTest::newRow("one word") << "Madonna" << QStringList{"Madonna"};
    QTest::newRow("comma at the end") << "Müller," << QStringList{"Müller"};
    QTest::newRow("only given") << ", Anna" << QStringList{"Anna"};
    QTest::newRow("second comma kept") << "Graf, von, Ernst" << QStringList{"Graf", "von, Ernst"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TstPlanPrint::nameLines()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QCOMPARE(seatNameLines(name), lines);
}

void TstPlanPrint::labelsInEveryVariant_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("Nur Bänke") << int(hall::BenchesOnly);
    QTest::newRow("Min. Bestuhlung") << int(hall::FewChairs);
    QTest::newRow("Max. Bestuhlung") << int(hall::AllChairs);
}

void TstPlanPrint::labelsInEveryVariant()
{
    bool available = false;
    pdfText(QString(), &available);
    if (!available)
        QSKIP("pdftotext is not installed");
    QFETCH(int, variant);
    PlanPrintData d = bookedPlan(variant);
    // A chair that "Nur Bänke" does not offer, booked all the same.
    d.seats[9].visitorId = 4;
    const QString path = m_dir.filePath(QStringLiteral("plan%1.pdf").arg(variant));
    QString error;
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    QVERIFY(printSeatPlan(&pdf, d, &error));
    QCOMPARE(pdfPageCount(path), 1);
    const QString text = pdfText(path);
    // Surname first, then the given name, on each booked seat.
    QCOMPARE(countOf(text, QStringLiteral("Ohm")), 2);
    QCOMPARE(countOf(text, QStringLiteral("Ida")), 2);
    QCOMPARE(countOf(text, QStringLiteral("Lund")), 1);
    QCOMPARE(countOf(text, QStringLiteral("Brandt")), 1);
    QCOMPARE(countOf(text, QStringLiteral("Otto")), 1);
    // Too long for a seat: cut with "…", never the whole name.
    QVERIFY(text.contains(QStringLiteral("Vollk")));
    QVERIFY(!text.contains(QStringLiteral("Schönherr")));
    QVERIFY(text.contains(QChar(0x2026)));
    // Heading and legend.
    QVERIFY(text.contains(QStringLiteral("Adventskonzert")));
    QVERIFY(text.contains(QStringLiteral("Sonntag, 1. Dezember, 17 Uhr")));
    QVERIFY(text.contains(QStringLiteral("Kategorie 1 (Reihe 1–5): 25,00 Euro")));
    QVERIFY(text.contains(QStringLiteral("Kategorie 3 (Reihe 11–15): 15,00 Euro")));
    QVERIFY(text.contains(QStringLiteral("nicht angeboten")));
    // The booking figures of the window, each on its line.
    for (const QString &line : bookingSummary(d.seats, d.visitors))
        QVERIFY2(text.contains(line.simplified()), qPrintable(line));
    QVERIFY(text.contains(QStringLiteral("4 Besucher 5 Plätze belegt")));
    // Every offered seat shows its number: the highest numbers of row 7.
    const int last7 = hall::seatNumber(variant, 7, variant == hall::AllChairs ? 18 : 15);
    QVERIFY(text.contains(QString::number(last7)));
}

// Each line of a name is whole where it fits the seat in the font the plan
// is printed in, and cut with "…" where not: measured with that font at the
// PDF's resolution, so whichever of the program's faces the machine has.
void TstPlanPrint::namesCutToTheSeat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut"); // true: some line is cut in every face
    QTest::newRow("short") << "Ohm, Ida" << false;
    QTest::newRow("near the edge") << "Ohm, Familie" << false;
    QTest::newRow("long surname") << "Kirchenvorstands-Nordmann, Gertrud" << true;
    QTest::newRow("wide letters") << "Wöhlmann, Mmmmmmmmmm" << true;
}

void TstPlanPrint::namesCutToTheSeat()
{
    bool available = false;
    pdfText(QString(), &available);
    if (!available)
        QSKIP("pdftotext is not installed");
    QFETCH(QString, name);
    QFETCH(bool, cut);
    PlanPrintData d = bookedPlan(hall::AllChairs);
    d.visitors[1] = person(1, name);
    const QString path = m_dir.filePath(QStringLiteral("names.pdf"));
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    QString error;
    QVERIFY(printSeatPlan(&pdf, d, &error));
    const PlanPage page(QSizeF(pdf.pageLayout().fullRectPixels(pdf.logicalDpiY()).size()));
    const QFontMetricsF fm(page.nameFont(), &pdf);
    QStringList shown;
    bool anyCut = false;
    for (const QString &line : seatNameLines(name)) {
        const QString s = fm.elidedText(line, Qt::ElideRight, page.nameWidth());
        // Whole, or its beginning and "…", ending left of the seat's edge.
        QVERIFY2(s == line || (s.endsWith(u'…') && line.startsWith(s.chopped(1)) && s.size() > 1), qPrintable(s));
        QVERIFY(fm.horizontalAdvance(s) <= page.nameWidth());
        anyCut = anyCut || s != line;
        shown << s;
    }
    if (cut)
        QVERIFY(anyCut);
    // Surname, then given name, on both of the visitor's seats.
    QCOMPARE(countOf(pdfRawText(path), shown.join(u' ')), 2);
}

// The page painted on a picture: booked, free and not offered seats in
// their colours, in each variant.
void TstPlanPrint::coloursOnThePage_data()
{
    labelsInEveryVariant_data();
}

void TstPlanPrint::coloursOnThePage()
{
    QFETCH(int, variant);
    const PlanPrintData d = bookedPlan(variant);
    QImage page(827, 1169, QImage::Format_RGB32); // A4 at 100 dpi
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        paintSeatPlanPage(p, page.size(), d);
    }
    const PlanPage geo(page.size());
    auto corner = [&](int seat) {
        const QRectF box = geo.seatBox(d.seats[seat]);
        return page.pixel(int(box.left() + 2), int(box.top() + 2));
    };
    QCOMPARE(corner(1), qRgb(255, 128, 128));  // booked
    QCOMPARE(corner(3), qRgb(128, 192, 128));  // free
    // Row 2's first chair: offered only with "Max. Bestuhlung".
    QCOMPARE(corner(9), variant == hall::AllChairs ? qRgb(128, 192, 128) : qRgb(255, 255, 255));
    // The hall is on the page between heading and legend, the seats within it.
    QVERIFY(geo.hallRect().contains(geo.seatBox(d.seats[180])));
    QVERIFY(geo.headingRect().bottom() < geo.hallRect().top());
    QVERIFY(geo.hallRect().bottom() < geo.legendRect().top());
    QVERIFY(geo.legendRect().bottom() < page.height());
    // A seat box is about 7 mm wide.
    QVERIFY(qAbs(geo.seatBox(d.seats[1]).width() / geo.dotsPerMm() - 7.0) < 0.5);
}

void TstPlanPrint::unopenableDevice()
{
    QVERIFY(writeFileBytes(m_dir.filePath(QStringLiteral("file")), "x"));
    QPdfWriter pdf(m_dir.filePath(QStringLiteral("file/plan.pdf")));
    QString error;
    QVERIFY(!printSeatPlan(&pdf, bookedPlan(hall::AllChairs), &error));
    QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));
}

QTEST_MAIN(TstPlanPrint)
#include "tst_planprint.moc"
