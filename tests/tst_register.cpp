/*
 * Checks the visitor-register functions against lists built by makeList, which always puts an
 * all-zero placeholder at index 0, so each visitor's index is its position plus one. The functions
 * under test are lookup by number, removal by index together with the seats it frees, choosing the
 * next visitor number, and listing a visitor's booked seats. The removal tests pair a list with
 * pricedSeats and check which seat fields change and which stay.
 */
#include "halllayout.h"
#include "testdata.h"
#include "register.h"

#include <QtTest>

namespace {

// Each visitor's name, place and remark carry its number, so a test can tell after a removal which
// record moved into which index.
VisitorList makeList(const QList<qint32> &ids)
{
    VisitorList list{Visitor()};
    for (qint32 id : ids) {
        Visitor p;
        p.id = id;
        p.name = QStringLiteral("N%1").arg(id);
        p.place = QStringLiteral("O%1").arg(id);
        p.remark = QStringLiteral("B%1").arg(id);
        list.append(p);
    }
    return list;
}

// The placeholder's 0 comes first in the result, so expected lists start with 0.
QList<qint32> idsOf(const VisitorList &list)
{
    QList<qint32> ids;
    for (const Visitor &p : list)
        ids << p.id;
    return ids;
}

} // namespace

class TstRegister : public QObject
{
    Q_OBJECT

private slots:
    void gastIdx_data();
    void gastIdx();
    void deleteInMiddleFreesSeatsAndKeepsNumbers();
    void deleteOutOfRangeChangesNothing_data();
    void deleteOutOfRangeChangesNothing();
    void deleteOnlyVisitorLeavesPlaceholder();
    void newVisitorId_data();
    void newVisitorId();
    void reservedSeatLines();
    void reservedSeatLinesForIdZeroAndBadIndex();
};

void TstRegister::gastIdx_data()
{
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<int>("nr");
    QTest::addColumn<int>("expected");
    QTest::newRow("found") << QList<qint32>{1, 2, 3} << 2 << 2;
    // 0 doubles as "not found", which is why looking up 0 itself also yields 0 in the placeholder
    // row.
    QTest::newRow("unknown number") << QList<qint32>{1, 2, 3} << 7 << 0;
    // Ids {5, 4, 4} sit at indices 1, 2, 3; the first match, index 2, wins.
    QTest::newRow("shared number takes lower index") << QList<qint32>{5, 4, 4} << 4 << 2;
    QTest::newRow("zero is the placeholder") << QList<qint32>{0, 1} << 0 << 0;
    QTest::newRow("id differs from index") << QList<qint32>{10, 20} << 20 << 2;
    QTest::newRow("empty list") << QList<qint32>{} << 1 << 0;
}

void TstRegister::gastIdx()
{
    QFETCH(QList<qint32>, ids);
    QFETCH(int, nr);
    QFETCH(int, expected);
    VisitorList list = makeList(ids);
    QCOMPARE(visitorIndexById(list, nr), expected);
}

void TstRegister::deleteInMiddleFreesSeatsAndKeepsNumbers()
{
    VisitorList list = makeList({1, 2, 3});
    SeatTable seats = pricedSeats();
    seats[5].visitorId = 2;
    seats[5].price = 8.5f;
    seats[170].visitorId = 2;
    seats[6].visitorId = 1;
    seats[7].visitorId = 3;
    const SeatTable before = seats;

    // The third argument is an index, not a number: index 2 holds id 2 here, but later records
    // shift down without being renumbered.
    removeVisitor(list, seats, 2);

    // Id 3 now sits at index 2 and keeps its number.
    QCOMPARE(idsOf(list), (QList<qint32>{0, 1, 3}));
    QCOMPARE(list.at(2).name, QStringLiteral("N3"));
    QCOMPARE(list.at(2).remark, QStringLiteral("B3"));
    QCOMPARE(seats[5].visitorId, 0);
    QCOMPARE(seats[170].visitorId, 0);
    QCOMPARE(seats[5].price, 8.5f); // prices and categories stay
    QCOMPARE(seats[170].category, before[170].category);
    QCOMPARE(seats[6].visitorId, 1);
    QCOMPARE(seats[7].visitorId, 3);
}

void TstRegister::deleteOutOfRangeChangesNothing_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("placeholder") << 0;
    QTest::newRow("negative") << -1;
    // With the placeholder the list has size 3, so index 3 is the first one past the end.
    QTest::newRow("one beyond the list") << 3;
    QTest::newRow("far beyond") << 1000;
}

void TstRegister::deleteOutOfRangeChangesNothing()
{
    QFETCH(int, n);
    VisitorList list = makeList({1, 2});
    // The name lets the test catch a removal that overwrote the placeholder instead of leaving it
    // alone.
    list[0].name = QStringLiteral("placeholder text");
    SeatTable seats = pricedSeats();
    seats[3].visitorId = 1;
    removeVisitor(list, seats, n);
    QCOMPARE(idsOf(list), (QList<qint32>{0, 1, 2}));
    QCOMPARE(list.at(0).name, QStringLiteral("placeholder text"));
    QCOMPARE(seats[3].visitorId, 1);
}

void TstRegister::deleteOnlyVisitorLeavesPlaceholder()
{
    VisitorList list = makeList({1});
    SeatTable seats = pricedSeats();
    seats[1].visitorId = 1;
    removeVisitor(list, seats, 1);
    // Only the placeholder remains, and it is never removed.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).id, 0);
    QCOMPARE(seats[1].visitorId, 0);
    // Once more with nothing left: the placeholder survives.
    removeVisitor(list, seats, 1);
    QCOMPARE(list.size(), 1);
}

void TstRegister::newVisitorId_data()
{
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty list") << QList<qint32>{} << 1;
    QTest::newRow("numbers follow positions") << QList<qint32>{1, 2} << 3;
    // Visitor 2 of 1, 2, 3 deleted: index 3 is still Id 3's number.
    QTest::newRow("after deletion") << QList<qint32>{1, 3} << 4;
    // Size 3 makes index 3 the candidate, and 3 is free, so it is used even though the numbers
    // held are larger.
    QTest::newRow("loaded numbers above index") << QList<qint32>{10, 20} << 3;
    // Index 4 is taken, so the expected answer is the highest number plus one: 50 + 1 = 51.
    QTest::newRow("index taken, highest far above") << QList<qint32>{4, 50, 1} << 51;
    QTest::newRow("negatives only") << QList<qint32>{-5, -7} << 3;
    // Index 4 is taken and max + 1 would overflow, so the expected answer is 2, the smallest
    // positive number not in use.
    QTest::newRow("top number in use")
        << QList<qint32>{std::numeric_limits<qint32>::max(), 1, 4} << 2;
}

void TstRegister::newVisitorId()
{
    QFETCH(QList<qint32>, ids);
    QFETCH(int, expected);
    VisitorList list = makeList(ids);
    // The size includes the placeholder, so this is the index the next appended record would get.
    const int newIndex = int(list.size());
    QCOMPARE(::newVisitorId(list, newIndex), expected);
    // Same answer once the new all-zero record has been appended.
    list.append(Visitor());
    QCOMPARE(::newVisitorId(list, newIndex), expected);
    for (qint32 id : ids)
        QVERIFY(id != expected);
}

void TstRegister::reservedSeatLines()
{
    VisitorList list = makeList({4, 7});
    SeatTable seats = pricedSeats();
    // Seat 170 (row 14) is listed after seat 30 (row 3): seat-table order.
    int rowThreeSeat12 = 0;
    int rowFourteenSeat5 = 0;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats[i].row == 3 && seats[i].number == 12)
            rowThreeSeat12 = i;
        if (seats[i].row == 14 && seats[i].number == 5)
            rowFourteenSeat5 = i;
    }
    // Guards the premise that the row 14 seat lies later in the table than the row 3 seat; the
    // expected lines below depend on that order.
    QVERIFY(rowThreeSeat12 > 0 && rowFourteenSeat5 > rowThreeSeat12);
    seats[rowFourteenSeat5].visitorId = 7;
    seats[rowFourteenSeat5].category = 2;
    seats[rowFourteenSeat5].price = 8.5f;
    seats[rowThreeSeat12].visitorId = 7;
    // A seat of another visitor, which must not show up in visitor 7's lines.
    seats[1].visitorId = 4;

    // Index 2 is visitor 7. The row 3 seat keeps the category and price it got from pricedSeats,
    // and prices print with a comma and two decimals.
    const QStringList lines = ::reservedSeatLines(list, seats, 2);
    QCOMPARE(lines, (QStringList{QStringLiteral("Reihe Platz Kategorie  Preis €"),
                                 QStringLiteral(" 3     12       1       20,00"),
                                 QStringLiteral("14      5       2        8,50")}));
}

void TstRegister::reservedSeatLinesForIdZeroAndBadIndex()
{
    VisitorList list = makeList({0});
    const SeatTable seats = pricedSeats(); // all free, visitorId 0
    const QStringList headerOnly{QStringLiteral("Reihe Platz Kategorie  Preis €")};
    // The visitor at index 1 has id 0, which every free seat also carries, yet no seat line is
    // listed. Indices 5 and -1 lie outside the list and also give only the header.
    QCOMPARE(::reservedSeatLines(list, seats, 1), headerOnly);
    QCOMPARE(::reservedSeatLines(list, seats, 5), headerOnly);
    QCOMPARE(::reservedSeatLines(list, seats, -1), headerOnly);
}

QTEST_GUILESS_MAIN(TstRegister)
#include "tst_register.moc"
