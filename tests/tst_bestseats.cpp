/*
 * Checks how bestseats::find picks n adjacent free seats of a category in the hall. Each data row
 * names booked, withdrawn, recategorized and aisle-shifted seats in "row/pos" text. find builds
 * the seating of the row's variant with placeSeats, applies those changes in that order, and
 * compares the seats found with the expected list. An empty expected text means no block is found,
 * and noSeats covers tables with no seat to offer.
 */
#include "bestseats.h"
#include "halllayout.h"
#include "testdata.h"

#include <QtTest>

namespace {

// Seats written as "row/pos" or "row/first-last", separated by spaces.
QVector<int> seatList(const QString &text)
{
    // Positions come out in the order written, left to right within each range.
    QVector<int> out;
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts)) {
        const int row = part.section(u'/', 0, 0).toInt();
        const QString range = part.section(u'/', 1);
        const int first = range.section(u'-', 0, 0).toInt();
        // Without a dash the range is one seat: "2/12" gives a single seat, while "1/3-8" gives
        // six.
        const int last = range.contains(u'-') ? range.section(u'-', 1).toInt() : first;
        for (int pos = first; pos <= last; ++pos)
            out.append(seatAtPosition(row, pos));
    }
    return out;
}

} // namespace

class TstBestSeats : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void noSeats();
};

void TstBestSeats::find_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("booked");
    QTest::addColumn<QString>("withdrawn");   // offered by no seating here: number 0
    QTest::addColumn<QString>("secondCategory"); // moved into category 2
    QTest::addColumn<QString>("aisleBefore"); // this seat and the rest of its row move a seat width right
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("expected");

    const int all = hall::AllChairs;
    const int benches = hall::BenchesOnly;

    // Row 1: 8 seats; row 2: 12 seats, both about the same middle.
    QTest::newRow("empty hall: middle of the front row") << all << "" << "" << "" << "" << 2 << 0 << "1/4-5";
    // Three seats in a row of 8 whose middle is 4.5: blocks 3-5 and 4-6 are each 0.5 away, and the
    // left one wins.
    QTest::newRow("two equally near the middle: the left") << all << "" << "" << "" << "" << 3 << 0 << "1/3-5";
    QTest::newRow("front row full") << all << "1/1-8" << "" << "" << "" << 2 << 0 << "2/6-7";
    // Row 1 wins over row 2 even though only its edge seats 1-2 are free.
    QTest::newRow("front row's edge beats row 2's middle") << all << "1/3-8" << "" << "" << "" << 2 << 0 << "1/1-2";
    // Row 1 has only seats 2-3 free, one too few; row 2's gap 9-11 fits exactly.
    QTest::newRow("gap of n-1 in row 1, n in row 2")
        << all << "1/1 1/4-8 2/1-8 2/12" << "" << "" << "" << 3 << 0 << "2/9-11";
    // Row 2 has 1-3 and 8-12 free; 8-10, centred on 9, lies 2.5 from the middle 6.5, while 1-3
    // lies 4.5 away.
    QTest::newRow("in a wide block the seats nearest the middle")
        << all << "1/1-8 2/4-7" << "" << "" << "" << 3 << 0 << "2/8-10";
    QTest::newRow("end of row 1 and start of row 2 are no block")
        << all << "1/1-6 2/3-12" << "" << "" << "" << 4 << 0 << "3/6-9";

    // Row 2 without chairs leaves its outer seats unoffered; free as they are, they do not count.
    QTest::newRow("outer chair offered completes the block")
        << all << "1/1-8 2/4-11" << "" << "" << "" << 3 << 0 << "2/1-3";
    QTest::newRow("outer seat not offered: next row")
        << benches << "1/1-8 2/4-11" << "" << "" << "" << 3 << 0 << "3/6-8";
    // Row 1 keeps 1-3 and 6-8, too short for 4, so row 2 gives 5-8, centred on its middle 6.5.
    QTest::newRow("seats not offered split the front row")
        << all << "" << "1/4-5" << "" << "" << 4 << 0 << "2/5-8";
    QTest::newRow("split front row, halves equally near: the left")
        << all << "" << "1/4-5" << "" << "" << 3 << 0 << "1/1-3";

    QTest::newRow("category 2 starts at row 6") << all << "" << "" << "" << "" << 2 << 2 << "6/8-9";
    QTest::newRow("category 3 starts at row 11") << all << "" << "" << "" << "" << 5 << 3 << "11/4-8";
    // Seat 1/4 in category 2 leaves category 1 with 1-3 and 5-7; 5-7 is 1.5 from the middle and
    // 1-3 is 2.5.
    QTest::newRow("seat of another category splits the block")
        << all << "" << "" << "1/4" << "" << 3 << 1 << "1/5-7";
    QTest::newRow("any category: the odd seat joins in") << all << "" << "" << "1/4" << "" << 3 << 0 << "1/3-5";
    QTest::newRow("the odd seat found by its category") << all << "" << "" << "1/4" << "" << 1 << 2 << "1/4";
    QTest::newRow("no such category") << all << "" << "" << "" << "" << 1 << 4 << "";

    // An aisle in the middle of row 1: 4 seats left of it, 4 right.
    QTest::newRow("aisle: never across it") << all << "" << "" << "" << "1/5" << 2 << 0 << "1/3-4";
    QTest::newRow("aisle: halves equally near, the left") << all << "" << "" << "" << "1/5" << 4 << 0 << "1/1-4";
    QTest::newRow("aisle: too few on either side") << all << "" << "" << "" << "1/5" << 5 << 0 << "2/4-8";

    QTest::newRow("the longest row, whole") << all << "" << "" << "" << "" << 18 << 0 << "7/1-18";
    QTest::newRow("more than the longest row") << all << "" << "" << "" << "" << 19 << 0 << "";
    // No row but row 7 holds 18 seats, so one booking there leaves no block at all.
    QTest::newRow("the longest row with one seat booked") << all << "7/18" << "" << "" << "" << 18 << 0 << "";
    QTest::newRow("no seat asked for") << all << "" << "" << "" << "" << 0 << 0 << "";
    QTest::newRow("negative count") << all << "" << "" << "" << "" << -1 << 0 << "";
}

void TstBestSeats::find()
{
    QFETCH(int, variant);
    QFETCH(QString, booked);
    QFETCH(QString, withdrawn);
    QFETCH(QString, secondCategory);
    QFETCH(QString, aisleBefore);
    QFETCH(int, n);
    QFETCH(int, category);
    QFETCH(QString, expected);

    SeatTable seats;
    placeSeats(seats, variant);
    // Any seat with a visitor number here counts as booked.
    for (int i : seatList(booked))
        seats[i].visitorId = 7;
    for (int i : seatList(withdrawn))
        seats[i].number = 0;
    for (int i : seatList(secondCategory))
        seats[i].category = 2;
    // The loop relies on a row's seats following each other in the table. It shifts the named seat
    // and every later seat of the same row, and stops at the next row or the table's end.
    for (int first : seatList(aisleBefore)) {
        for (int i = first; i < seats.size() && seats.at(i).row == seats.at(first).row; ++i)
            seats[i].x0 += hall::SeatSize;
    }

    // Both sides are lists in table order, so the found seats must match in order as well as in
    // number.
    QCOMPARE(bestseats::find(seats, n, category), seatList(expected));
}

void TstBestSeats::noSeats()
{
    QVERIFY(bestseats::find(SeatTable(), 1, 0).isEmpty());
    // A table with a single default seat behaves like an empty one.
    QVERIFY(bestseats::find(SeatTable(1), 1, 0).isEmpty());
}

QTEST_GUILESS_MAIN(TstBestSeats)
#include "tst_bestseats.moc"
