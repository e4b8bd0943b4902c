/*
 * Checks the seat table that placeSeats builds for the hall: a placeholder at index 0, then 180
 * seats in row order with position, bench or chair type, category and price. Three seating
 * variants decide which seats get a number, and renumberSeats switches between them without
 * touching bookings, prices or positions. setCategoryPrices runs after placeSeats and sets each
 * seat's price from its category alone. The last test checks the fixed-width number texts of
 * numformat.
 */
#include "halllayout.h"
#include "numformat.h"

#include <QtTest>

class TstHallLayout : public QObject
{
    Q_OBJECT
private slots:
    void startupTable();
    void seatCounts();
    void numbersPerVariant_data();
    void numbersPerVariant();
    void variantRoundTripKeepsEverythingElse();
    void categoryPrices();
    void numberTexts_data();
    void numberTexts();
};

void TstHallLayout::startupTable()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    setCategoryPrices(seats, 20, 20, 20);
    // 181 entries: the placeholder at 0 plus 15 rows holding 180 seats.
    QCOMPARE(seats.size(), 181);

    // Index 0 is a placeholder with no row, number, category or price, so real seat indexes start
    // at 1.
    const Seat &p0 = seats[0];
    QCOMPARE(p0.row, 0);
    QCOMPARE(p0.number, 0);
    QCOMPARE(p0.visitorId, 0);
    QCOMPARE(p0.category, 0);
    QCOMPARE(p0.price, 0.0f);
    QVERIFY(p0.type.isEmpty());

    const Seat &p1 = seats[1];
    QCOMPARE(p1.row, 1);
    QCOMPARE(p1.number, 1);
    QCOMPARE(p1.x0, 125.5f);
    QCOMPARE(p1.y0, 459.5f);
    QCOMPARE(p1.type, QStringLiteral("B"));
    QCOMPARE(p1.category, 1);
    QCOMPARE(p1.price, 20.0f);

    const Seat &p180 = seats[180];
    QCOMPARE(p180.row, 15);
    QCOMPARE(p180.number, 11);
    QCOMPARE(p180.x0, 247.5f);
    QCOMPARE(p180.y0, 54.5f);
    QCOMPARE(p180.type, QStringLiteral("S"));
    QCOMPARE(p180.category, 3);

    // Seats follow each other in layout order, one seat width apart.
    for (int i = 2; i <= 180; ++i) {
        // Within a row x grows by 15.5 per seat; at a row change the row goes up by exactly one,
        // so no row is skipped or revisited.
        if (seats[i].row == seats[i - 1].row)
            QCOMPARE(seats[i].x0 - seats[i - 1].x0, 15.5f);
        else
            QCOMPARE(seats[i].row, seats[i - 1].row + 1);
    }
}

void TstHallLayout::seatCounts()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    int benches = 0, chairs = 0, total = 0;
    for (int r = 1; r <= 15; ++r)
        total += hall::rowSeatCount(r);
    // Every type other than "B" counts as a chair, so "S" seats land in chairs.
    for (int i = 1; i < seats.size(); ++i)
        (seats[i].type == QLatin1String("B") ? benches : chairs)++;
    QCOMPARE(total, 180);
    QCOMPARE(benches, 112);
    QCOMPARE(chairs, 68);
    // Category boundaries: rows 6..10 hold 58 seats.
    int cat2 = 0;
    for (int i = 1; i < seats.size(); ++i)
        cat2 += seats[i].category == 2;
    QCOMPARE(cat2, 58);
}

void TstHallLayout::numbersPerVariant_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("chairsOffered");
    QTest::newRow("Nur Bänke") << int(hall::BenchesOnly) << 112 << 0;
    QTest::newRow("Min. Bestuhlung") << int(hall::FewChairs) << 126 << 14;
    QTest::newRow("Max. Bestuhlung") << int(hall::AllChairs) << 180 << 68;
}

void TstHallLayout::numbersPerVariant()
{
    QFETCH(int, variant);
    QFETCH(int, offered);
    QFETCH(int, chairsOffered);
    SeatTable seats;
    placeSeats(seats, variant);
    int n = 0, chairs = 0;
    // A number above 0 marks a seat the variant offers; 0 means switched off but still in the
    // table.
    for (int i = 1; i < seats.size(); ++i) {
        if (seats[i].number > 0) {
            ++n;
            chairs += seats[i].type != QLatin1String("B");
        }
        // Nur Bänke switches off every "S" seat, and both smaller variants leave rows 13 to 15
        // unnumbered.
        if (variant == hall::BenchesOnly && seats[i].type == QLatin1String("S"))
            QCOMPARE(seats[i].number, 0);
        if (variant != hall::AllChairs && seats[i].row >= 13)
            QCOMPARE(seats[i].number, 0);
    }
    QCOMPARE(n, offered);
    QCOMPARE(chairs, chairsOffered);

    // Offered seats of a row are numbered 1, 2, 3, ... from the left.
    for (int r = 1; r <= 15; ++r) {
        int expect = 1;
        // Relies on the table listing each row's seats from the left, as startupTable checks.
        for (int i = 1; i < seats.size(); ++i) {
            if (seats[i].row == r && seats[i].number > 0)
                QCOMPARE(seats[i].number, expect++);
        }
    }
    if (variant == hall::FewChairs) {
        // Row 4 (seats 35..48) offers seats 2..14 as 1..13.
        QCOMPARE(seats[35].number, 0);
        QCOMPARE(seats[36].number, 1);
        QCOMPARE(seats[48].number, 13);
    }
}

void TstHallLayout::variantRoundTripKeepsEverythingElse()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    setCategoryPrices(seats, 20, 15, 10);
    seats[5].visitorId = 3;
    seats[9].visitorId = 4;    // a chair that "Nur Bänke" switches off
    seats[9].price = 8.5f;
    const SeatTable before = seats;

    // Seat 9 loses its number but keeps its visitor, so the booking returns when the chairs come
    // back.
    renumberSeats(seats, hall::BenchesOnly);
    QCOMPARE(seats[9].number, 0);
    QCOMPARE(seats[9].visitorId, 4);
    renumberSeats(seats, hall::AllChairs);
    // The whole table, index 0 and the hand-set price of seat 9 included, must match the copy
    // taken before renumbering.
    for (int i = 0; i < seats.size(); ++i) {
        QCOMPARE(seats[i].number, before[i].number);
        QCOMPARE(seats[i].visitorId, before[i].visitorId);
        QCOMPARE(seats[i].price, before[i].price);
        QCOMPARE(seats[i].type, before[i].type);
        QCOMPARE(seats[i].x0, before[i].x0);
        QCOMPARE(seats[i].y0, before[i].y0);
    }
}

void TstHallLayout::categoryPrices()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    setCategoryPrices(seats, 20, 20, 20);
    seats[3].price = 35.0f; // set by hand for one seat
    // Prices follow the category alone: the hand-set 35 on seat 3 (row 1) becomes 20 again, and
    // rows 6 to 10, category 2, get 15.
    setCategoryPrices(seats, 20, 15, 20);
    for (int i = 1; i < seats.size(); ++i)
        QCOMPARE(seats[i].price, seats[i].row >= 6 && seats[i].row <= 10 ? 15.0f : 20.0f);
    QCOMPARE(seats[0].price, 0.0f); // the placeholder never gets a price
}

QTEST_GUILESS_MAIN(TstHallLayout)
// Prices and numbers in files, tickets and the table: comma, width, exact
// halves rounded away from zero, and no "-0,00".
void TstHallLayout::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("prec");
    QTest::addColumn<QString>("expected");
    QTest::newRow("price") << 8.5 << 5 << 2 << " 8,50";
    // The width is a minimum: a longer text is not cut.
    QTest::newRow("wider than field") << 123456.25 << 5 << 2 << "123456,25";
    QTest::newRow("half up") << 0.125 << 5 << 2 << " 0,13";
    QTest::newRow("negative half") << -0.125 << 5 << 2 << "-0,13";
    // A value that rounds to zero drops its minus sign.
    QTest::newRow("small negative") << -0.004 << 5 << 2 << " 0,00";
    QTest::newRow("negative zero") << -0.0 << 5 << 2 << " 0,00";
    // With prec 0 no comma is written; -0.4 rounds to 0 and is padded to width 3.
    QTest::newRow("no decimals") << -0.4 << 3 << 0 << "  0";
    QTest::newRow("negative") << -1.25 << 5 << 2 << "-1,25";
    QTest::newRow("large") << 1e20 << 20 << 2 << "100000000000000000000,00";
    QTest::newRow("sum field") << 45.0 << 20 << 2 << "               45,00";
}

void TstHallLayout::numberTexts()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, prec);
    QFETCH(QString, expected);
    QCOMPARE(numformat::fixed(value, width, prec), expected);
    // Integers pad to the width the same way, keep a minus sign, and run past the width rather
    // than being cut.
    QCOMPARE(numformat::integer(-5, 4), QStringLiteral("  -5"));
    QCOMPARE(numformat::integer(123, 2), QStringLiteral("123"));
}

#include "tst_halllayout.moc"
