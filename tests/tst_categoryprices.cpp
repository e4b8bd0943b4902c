#include "categoryprices.h"
#include "datafile.h"
#include "halllayout.h"
#include "price.h"
#include "testdata.h"

#include <QtTest>

// A category price reaches its own category only, keeps the seats with a
// price of their own unless told otherwise, treats booked seats like free
// ones, and the boxes can show the price most seats of a category have.
class TstCategoryPrices : public QObject
{
    Q_OBJECT
private slots:
    void apply_data();
    void apply();
    void mostCommon_data();
    void mostCommon();
    void mostCommonOfExampleFile();
};

namespace {

// Seats of all three categories, a few booked, a few with their own price:
// category 1 at 20 (seat 3 costs 25, seat 10 is booked and costs 12,50),
// category 2 at 20 (a booked seat of row 6 costs 30, another one's price
// carries float noise but reads 20,00), category 3 at 15.
struct Hall
{
    SeatTable seats = pricedSeats(hall::AllChairs, 20, 20, 15);
    int row6 = 0;
    Hall()
    {
        seats[1].visitorId = 1;
        seats[3].price = 25.0f;
        seats[10].visitorId = 2;
        seats[10].price = 12.5f;
        for (int i = 1; i < seats.size() && !row6; ++i)
            row6 = seats[i].row == 6 ? i : 0;
        seats[row6].visitorId = 3;
        seats[row6].price = 30.0f;
        seats[row6 + 1].visitorId = 3;
        seats[row6 + 2].price = 20.0f + 1e-4f;
        seats[180].visitorId = 4; // category 3
    }
};

int countOf(const SeatTable &seats, int category)
{
    int n = 0;
    for (int i = 1; i < seats.size(); ++i)
        n += seats[i].category == category;
    return n;
}

} // namespace

void TstCategoryPrices::apply_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<double>("euro");
    QTest::addColumn<double>("previous");
    QTest::addColumn<bool>("ja"); // the operator's answer: own prices too
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("changed");
    // Category 1 holds 63 seats, 2 of them with their own price.
    QTest::newRow("1 to 22,50, Ja") << 1 << 22.5 << 20.0 << true << 2 << 63;
    QTest::newRow("1 to 22,50, Nein") << 1 << 22.5 << 20.0 << false << 2 << 61;
    // Category 2 holds 58 seats; the noisy 20,00 is not a price of its own.
    QTest::newRow("2 to 0,01, Ja") << 2 << 0.01 << 20.0 << true << 1 << 58;
    QTest::newRow("2 to 0,01, Nein") << 2 << 0.01 << 20.0 << false << 1 << 57;
    // The own price is the new one: that seat does not change.
    QTest::newRow("2 to 30, Ja") << 2 << 30.0 << 20.0 << true << 1 << 57;
    // A previous price no seat has: every seat has its own price.
    QTest::newRow("3 from 20, Nein") << 3 << 10.0 << 20.0 << false << 59 << 0;
    QTest::newRow("3 from 20, Ja") << 3 << 10.0 << 20.0 << true << 59 << 59;
    QTest::newRow("3 to 100, Nein") << 3 << 100.0 << 15.0 << false << 0 << 59;
    QTest::newRow("3 unchanged") << 3 << 15.0 << 15.0 << false << 0 << 0;
    // Noise in the box's value is rounded to the cent before it is stored.
    QTest::newRow("1 noisy new price") << 1 << 19.999999 << 20.0 << false << 2 << 0;
    QTest::newRow("no such category") << 4 << 5.0 << 20.0 << true << 0 << 0;
}

void TstCategoryPrices::apply()
{
    QFETCH(int, category);
    QFETCH(double, euro);
    QFETCH(double, previous);
    QFETCH(bool, ja);
    QFETCH(int, own);
    QFETCH(int, changed);
    Hall h;
    const SeatTable before = h.seats;

    QCOMPARE(categoryprice::ownPriceCount(h.seats, category, previous), own);
    const auto scope = ja ? categoryprice::AllSeats : categoryprice::SeatsAtPrevious;
    QCOMPARE(categoryprice::apply(h.seats, category, euro, previous, scope), changed);

    QCOMPARE(h.seats.size(), before.size());
    QCOMPARE(h.seats[0].price, 0.0f);
    for (int i = 1; i < h.seats.size(); ++i) {
        const Seat &s = h.seats[i];
        const Seat &b = before[i];
        const bool reached = b.category == category
                             && (ja || price::toCents(b.price) == price::toCents(previous));
        const float expected = reached ? float(price::fromCents(price::toCents(euro))) : b.price;
        QVERIFY2(s.price == expected,
                 qPrintable(QStringLiteral("seat %1 (category %2, Gast %3) costs %4, expected %5")
                                .arg(i).arg(b.category).arg(b.visitorId)
                                .arg(price::format(s.price), price::format(expected))));
        QCOMPARE(s.visitorId, b.visitorId);
        QCOMPARE(s.category, b.category);
        QCOMPARE(s.number, b.number);
    }
    // The booked seat with its own price keeps it only on Nein.
    if (category == 1)
        QCOMPARE(h.seats[10].price, ja ? float(price::fromCents(price::toCents(euro))) : 12.5f);
}

void TstCategoryPrices::mostCommon_data()
{
    QTest::addColumn<QList<float>>("prices"); // prices given to the first seats of category 3
    QTest::addColumn<double>("expected");    // -1: nothing
    // Category 3 holds 59 seats, all at 15 before the rows below change some.
    QList<float> tie;
    for (int i = 0; i < 59; ++i)
        tie << (i % 2 ? 12.0f : 18.0f); // 30 at 18, 29 at 12
    QTest::newRow("untouched") << QList<float>{} << 15.0;
    QTest::newRow("a few own prices") << QList<float>{25.0f, 30.0f, 7.5f} << 15.0;
    QTest::newRow("majority moved") << QList<float>(30, 12.5f) << 12.5;
    tie.last() = 12.0f; // now 29 at 18, 30 at 12
    QTest::newRow("more at the lower") << tie << 12.0;
    tie.last() = 15.0f; // 29 at 18, 29 at 12, 1 at 15
    QTest::newRow("tie takes the lowest") << tie << 12.0;
    QList<float> noisy;
    for (int i = 0; i < 30; ++i)
        noisy << (i % 2 ? 19.99f : float(0.1 + 19.89)); // the same cents, other floats
    QTest::newRow("float noise counts as one price") << noisy << 19.99;
    QList<float> three;
    for (int i = 0; i < 59; ++i)
        three << float(i % 3 == 0 ? 9.0 : (i % 3 == 1 ? 3.0 : 6.0)); // 20, 20, 19
    QTest::newRow("tie of three") << three << 3.0;
}

void TstCategoryPrices::mostCommon()
{
    QFETCH(QList<float>, prices);
    QFETCH(double, expected);
    Hall h;
    int n = 0;
    for (int i = 1; i < h.seats.size() && n < prices.size(); ++i) {
        if (h.seats[i].category == 3)
            h.seats[i].price = prices.at(n++);
    }
    QCOMPARE(n, prices.size());
    QCOMPARE(countOf(h.seats, 3), 59);
    const SeatTable before = h.seats;
    const std::optional<double> got = categoryprice::mostCommon(h.seats, 3);
    QVERIFY(got.has_value());
    QCOMPARE(price::toCents(*got), price::toCents(expected));
    // Showing the boxes changes no seat.
    for (int i = 0; i < h.seats.size(); ++i)
        QCOMPARE(h.seats[i].price, before[i].price);
    // A category without seats has no price to show.
    QVERIFY(!categoryprice::mostCommon(h.seats, 4).has_value());
    QVERIFY(!categoryprice::mostCommon(SeatTable(1), 1).has_value());
}

// The example file: categories 1 and 2 at 20,00 (one seat of category 1 at
// 25,00), category 3 at 15,00; read onto seats the program starts with.
void TstCategoryPrices::mostCommonOfExampleFile()
{
    VisitorList visitors(1);
    SeatTable seats = pricedSeats();
    QString error;
    QVERIFY2(readDataFile(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), visitors, seats, &error),
             qPrintable(error));
    const double expected[] = {0, 20.0, 20.0, 15.0};
    for (int k = 1; k <= 3; ++k) {
        const std::optional<double> got = categoryprice::mostCommon(seats, k);
        QVERIFY(got.has_value());
        QCOMPARE(price::format(*got), price::format(expected[k]));
        // With the box at that price, only the seats that differ are own prices.
        QCOMPARE(categoryprice::ownPriceCount(seats, k, *got), k == 1 ? 1 : 0);
    }
}

QTEST_GUILESS_MAIN(TstCategoryPrices)
#include "tst_categoryprices.moc"
