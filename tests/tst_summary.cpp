/*
 * Tests bookingSummary, which turns a seat table and a visitor list into four text lines: rows and
 * total seats, benches and chairs, visitors with booked and free seats, and the entrance money.
 * Seat tables come from pricedSeats for a hall variant and may be renumbered with renumberSeats.
 * Each test then sets visitorId and price on single seats, indexed from 1. Visitor lists from
 * visitors carry a default entry at index 0 and ids 1 to count, and the expected visitor count
 * leaves that entry out.
 */
#include "halllayout.h"
#include "testdata.h"
#include "summary.h"

#include <QtTest>

namespace {

VisitorList visitors(int count)
{
    VisitorList list{Visitor()};
    for (int i = 1; i <= count; ++i) {
        Visitor p;
        p.id = i;
        list.append(p);
    }
    return list;
}

} // namespace

class TstSummary : public QObject
{
    Q_OBJECT

private slots:
    void variants_data();
    void variants();
    void switchedOffChairsMakeFreeNegative();
    void money_data();
    void money();
    void moneyIsSummedInSinglePrecision();
    void unknownVisitorStillBooked();
    void emptyTables();
};

void TstSummary::variants_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QStringList>("expected");
    // Each variant keeps 112 bench seats and changes only the chairs: 180 is 112 plus 68, and 126
    // is 112 plus 14. Counts are padded to three places and money uses a decimal comma.
    QTest::newRow("Max. Bestuhlung")
        << int(hall::AllChairs)
        << QStringList{" 15 Reihen 180 Plätze insgesamt", "112 in Bänken  68 auf Stühlen",
                       "  0 Besucher   0 Plätze belegt Frei 180", " 0,00 Euro Eintrittsgeld"};
    QTest::newRow("Min. Bestuhlung")
        << int(hall::FewChairs)
        << QStringList{" 15 Reihen 126 Plätze insgesamt", "112 in Bänken  14 auf Stühlen",
                       "  0 Besucher   0 Plätze belegt Frei 126", " 0,00 Euro Eintrittsgeld"};
    QTest::newRow("Nur Bänke")
        << int(hall::BenchesOnly)
        << QStringList{" 15 Reihen 112 Plätze insgesamt", "112 in Bänken   0 auf Stühlen",
                       "  0 Besucher   0 Plätze belegt Frei 112", " 0,00 Euro Eintrittsgeld"};
}

void TstSummary::variants()
{
    QFETCH(int, variant);
    QFETCH(QStringList, expected);
    // Built for one variant, then renumbered as the variant box does.
    SeatTable seats = pricedSeats(hall::AllChairs);
    // Renumbering an AllChairs table and building the variant directly must give the same lines.
    renumberSeats(seats, variant);
    QCOMPARE(bookingSummary(seats, VisitorList{Visitor()}), expected);
    QCOMPARE(bookingSummary(pricedSeats(variant), VisitorList{Visitor()}), expected);
}

void TstSummary::switchedOffChairsMakeFreeNegative()
{
    SeatTable seats = pricedSeats(hall::AllChairs);
    // 1 + i % 3 spreads all 180 seats over visitors 1, 2 and 3, so every seat is booked.
    for (int i = 1; i < seats.size(); ++i)
        seats[i].visitorId = 1 + i % 3;
    renumberSeats(seats, hall::BenchesOnly);
    // Booked seats still count after their chairs are switched off, so free is 112 − 180 = −68.
    QCOMPARE(bookingSummary(seats, visitors(3)),
             (QStringList{" 15 Reihen 112 Plätze insgesamt", "112 in Bänken   0 auf Stühlen",
                          "  3 Besucher 180 Plätze belegt Frei -68",
                          "3600,00 Euro Eintrittsgeld"}));
}

void TstSummary::money_data()
{
    QTest::addColumn<int>("booked");
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("visitorLine");
    QTest::addColumn<QString>("moneyLine");
    // Three seats at 12.50 give 37,50, and 180 − 3 = 177 are free. Money is right-aligned to at
    // least five characters, as " 0,00" and "37,50" show.
    QTest::newRow("three at 12.50") << 3 << 12.5f << "  1 Besucher   3 Plätze belegt Frei 177"
                                    << "37,50 Euro Eintrittsgeld";
    QTest::newRow("all at 20, not cut") << 180 << 20.0f
                                        << "  1 Besucher 180 Plätze belegt Frei   0"
                                        << "3600,00 Euro Eintrittsgeld";
    QTest::newRow("negative price") << 1 << -2.25f << "  1 Besucher   1 Plätze belegt Frei 179"
                                    << "-2,25 Euro Eintrittsgeld";
}

void TstSummary::money()
{
    QFETCH(int, booked);
    QFETCH(float, price);
    QFETCH(QString, visitorLine);
    QFETCH(QString, moneyLine);
    SeatTable seats = pricedSeats(hall::AllChairs);
    for (int i = 1; i <= booked; ++i) {
        seats[i].visitorId = 1;
        seats[i].price = price;
    }
    seats[180].price = 99.0f; // free seats bring in nothing
    // When every seat is booked, seat 180 must carry the same price, giving 180 × 20 = 3600.
    if (booked == 180)
        seats[180].price = price;
    const QStringList lines = bookingSummary(seats, visitors(1));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(2), visitorLine);
    QCOMPARE(lines.at(3), moneyLine);
}

void TstSummary::moneyIsSummedInSinglePrecision()
{
    // 2^24 + 1 is not a single-precision value: the 1 is lost.
    SeatTable seats = pricedSeats(hall::AllChairs);
    seats[1].visitorId = 1;
    // 16777216 + 1 = 16777217 lies halfway between the floats 16777216 and 16777218, and rounding
    // to even keeps 16777216.
    seats[1].price = 16777216.0f;
    seats[2].visitorId = 1;
    seats[2].price = 1.0f;
    QCOMPARE(bookingSummary(seats, visitors(1)).at(3),
             QStringLiteral("16777216,00 Euro Eintrittsgeld"));
}

void TstSummary::unknownVisitorStillBooked()
{
    // A visitor without seats counts; a seat of an unknown number is booked.
    SeatTable seats = pricedSeats(hall::AllChairs);
    // Id 77 matches no visitor, yet the seat counts as booked.
    seats[10].visitorId = 77;
    seats[11].visitorId = -3; // not above 0: free
    QCOMPARE(bookingSummary(seats, visitors(2)).at(2),
             QStringLiteral("  2 Besucher   1 Plätze belegt Frei 179"));
}

void TstSummary::emptyTables()
{
    // With no seats and no visitors the row count still reads 15, so it does not come from the
    // table; every other number is zero.
    QCOMPARE(bookingSummary(SeatTable(), VisitorList()),
             (QStringList{" 15 Reihen   0 Plätze insgesamt", "  0 in Bänken   0 auf Stühlen",
                          "  0 Besucher   0 Plätze belegt Frei   0",
                          " 0,00 Euro Eintrittsgeld"}));
}

// Expands to a main that runs every TstSummary slot without a GUI application.
QTEST_GUILESS_MAIN(TstSummary)
#include "tst_summary.moc"
