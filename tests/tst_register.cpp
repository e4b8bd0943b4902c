#include "halllayout.h"
#include "testdata.h"
#include "register.h"

#include <QtTest>

namespace {

PersonList makeList(const QList<qint32> &ids)
{
    PersonList list{TPerson()};
    for (qint32 id : ids) {
        TPerson p;
        p.Id = id;
        p.Name = QStringLiteral("N%1").arg(id);
        p.Ort = QStringLiteral("O%1").arg(id);
        p.Bem = QStringLiteral("B%1").arg(id);
        list.append(p);
    }
    return list;
}

QList<qint32> idsOf(const PersonList &list)
{
    QList<qint32> ids;
    for (const TPerson &p : list)
        ids << p.Id;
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
    QTest::newRow("unknown number") << QList<qint32>{1, 2, 3} << 7 << 0;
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
    PersonList list = makeList(ids);
    QCOMPARE(GetGastIdx(list, nr), expected);
}

void TstRegister::deleteInMiddleFreesSeatsAndKeepsNumbers()
{
    PersonList list = makeList({1, 2, 3});
    SeatTable seats = pricedSeats();
    seats[5].GastNr = 2;
    seats[5].Preis = 8.5f;
    seats[170].GastNr = 2;
    seats[6].GastNr = 1;
    seats[7].GastNr = 3;
    const SeatTable before = seats;

    DeletePerson(list, seats, 2);

    QCOMPARE(idsOf(list), (QList<qint32>{0, 1, 3}));
    QCOMPARE(list.at(2).Name, QStringLiteral("N3"));
    QCOMPARE(list.at(2).Bem, QStringLiteral("B3"));
    QCOMPARE(seats[5].GastNr, 0);
    QCOMPARE(seats[170].GastNr, 0);
    QCOMPARE(seats[5].Preis, 8.5f); // prices and categories stay
    QCOMPARE(seats[170].Kategorie, before[170].Kategorie);
    QCOMPARE(seats[6].GastNr, 1);
    QCOMPARE(seats[7].GastNr, 3);
}

void TstRegister::deleteOutOfRangeChangesNothing_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("placeholder") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("one beyond the list") << 3;
    QTest::newRow("far beyond") << 1000;
}

void TstRegister::deleteOutOfRangeChangesNothing()
{
    QFETCH(int, n);
    PersonList list = makeList({1, 2});
    list[0].Name = QStringLiteral("placeholder text");
    SeatTable seats = pricedSeats();
    seats[3].GastNr = 1;
    DeletePerson(list, seats, n);
    QCOMPARE(idsOf(list), (QList<qint32>{0, 1, 2}));
    QCOMPARE(list.at(0).Name, QStringLiteral("placeholder text"));
    QCOMPARE(seats[3].GastNr, 1);
}

void TstRegister::deleteOnlyVisitorLeavesPlaceholder()
{
    PersonList list = makeList({1});
    SeatTable seats = pricedSeats();
    seats[1].GastNr = 1;
    DeletePerson(list, seats, 1);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).Id, 0);
    QCOMPARE(seats[1].GastNr, 0);
    // Once more with nothing left: the placeholder survives.
    DeletePerson(list, seats, 1);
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
    QTest::newRow("loaded numbers above index") << QList<qint32>{10, 20} << 3;
    QTest::newRow("index taken, highest far above") << QList<qint32>{4, 50, 1} << 51;
    QTest::newRow("negatives only") << QList<qint32>{-5, -7} << 3;
    QTest::newRow("top number in use")
        << QList<qint32>{std::numeric_limits<qint32>::max(), 1, 4} << 2;
}

void TstRegister::newVisitorId()
{
    QFETCH(QList<qint32>, ids);
    QFETCH(int, expected);
    PersonList list = makeList(ids);
    const int newIndex = int(list.size());
    QCOMPARE(::newVisitorId(list, newIndex), expected);
    // Same answer once the new all-zero record has been appended.
    list.append(TPerson());
    QCOMPARE(::newVisitorId(list, newIndex), expected);
    for (qint32 id : ids)
        QVERIFY(id != expected);
}

void TstRegister::reservedSeatLines()
{
    PersonList list = makeList({4, 7});
    SeatTable seats = pricedSeats();
    // Seat 170 (row 14) is listed after seat 30 (row 3): seat-table order.
    int rowThreeSeat12 = 0;
    int rowFourteenSeat5 = 0;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats[i].Reihe == 3 && seats[i].PlatzNr == 12)
            rowThreeSeat12 = i;
        if (seats[i].Reihe == 14 && seats[i].PlatzNr == 5)
            rowFourteenSeat5 = i;
    }
    QVERIFY(rowThreeSeat12 > 0 && rowFourteenSeat5 > rowThreeSeat12);
    seats[rowFourteenSeat5].GastNr = 7;
    seats[rowFourteenSeat5].Kategorie = 2;
    seats[rowFourteenSeat5].Preis = 8.5f;
    seats[rowThreeSeat12].GastNr = 7;
    seats[1].GastNr = 4;

    const QStringList lines = ::reservedSeatLines(list, seats, 2);
    QCOMPARE(lines, (QStringList{QStringLiteral("Reihe Platz Kategorie  Preis €"),
                                 QStringLiteral(" 3     12       1       20,00"),
                                 QStringLiteral("14      5       2        8,50")}));
}

void TstRegister::reservedSeatLinesForIdZeroAndBadIndex()
{
    PersonList list = makeList({0});
    const SeatTable seats = pricedSeats(); // all free, GastNr 0
    const QStringList headerOnly{QStringLiteral("Reihe Platz Kategorie  Preis €")};
    QCOMPARE(::reservedSeatLines(list, seats, 1), headerOnly);
    QCOMPARE(::reservedSeatLines(list, seats, 5), headerOnly);
    QCOMPARE(::reservedSeatLines(list, seats, -1), headerOnly);
}

QTEST_GUILESS_MAIN(TstRegister)
#include "tst_register.moc"
