// The running sale at the door, asked of a real concert document: which
// seats gather, which are refused, what the sale says and costs, seats
// sold elsewhere meanwhile, the best free seats, and what confirming hands on.
#include "concertdocument.h"
#include "documentsetup.h"
#include "runningsale.h"
#include "testdata.h"

#include <QtTest>

namespace {

// Anna (1) on row 3 seats 5 and 6; row 1 free, its first seats at 12 and
// 8.50 euro; seat 3 of row 2 not offered in the seating.
struct Door
{
    ConcertDocument doc;
    int anna = 0, front1 = 0, front2 = 0, front3 = 0, notOffered = 0;

    Door()
    {
        anna = seatNumbered(doc.seats(), 3, 5);
        front1 = seatNumbered(doc.seats(), 1, 1);
        front2 = seatNumbered(doc.seats(), 1, 2);
        front3 = seatNumbered(doc.seats(), 1, 3);
        notOffered = seatNumbered(doc.seats(), 2, 3);
        setUpDocument(doc, [&](BookingState &s) {
            s.visitors = {Visitor(), person(1, QStringLiteral("Anna Berg"))};
            s.seats[anna].visitorId = 1;
            s.seats[seatNumbered(s.seats, 3, 6)].visitorId = 1;
            s.seats[front1].price = 12;
            s.seats[front2].price = 8.5f;
            s.seats[notOffered].number = 0;
        });
    }

    // Another desk books the seat while the sale stands.
    void bookElsewhere(int seat)
    {
        setUpDocument(doc, [seat](BookingState &s) { s.seats[seat].visitorId = 1; });
    }

    RunningSale sale() const
    {
        const ConcertDocument &d = doc;
        return RunningSale({[&d](int seat) { return d.isSellable(seat); },
                            [&d](int seat) { return d.seatName(seat); },
                            [&d](const QVector<int> &seats) { return d.salePrice(seats, DoorSale::Cash); }});
    }
};

enum Pick { Front1, Front2, Front3, Anna, NotOffered, Nowhere, BeyondHall };

int seatOf(const Door &door, int pick)
{
    switch (Pick(pick)) {
    case Front1: return door.front1;
    case Front2: return door.front2;
    case Front3: return door.front3;
    case Anna: return door.anna;
    case NotOffered: return door.notOffered;
    case Nowhere: return 0;
    case BeyondHall: return int(door.doc.seats().size());
    }
    return -1;
}

} // namespace

class TstRunningSale : public QObject
{
    Q_OBJECT
private slots:
    void seatsGather_data();
    void seatsGather();
    void textAndSum();
    void seatsTakenElsewhereDropOut();
    void bestSeatsAddToTheSale();
    void confirmHandsOnAndEmpties();
};

void TstRunningSale::seatsGather_data()
{
    QTest::addColumn<QVector<int>>("picks");     // Pick, in the order offered
    QTest::addColumn<QVector<bool>>("fromPlan"); // for each pick
    QTest::addColumn<QVector<int>>("refused");   // the picks add() refuses
    QTest::addColumn<QVector<int>>("gathered");  // the sale's seats, as Picks
    QTest::addColumn<bool>("printTickets");

    QTest::newRow("scanned, one twice") << QVector<int>{Front2, Front1, Front2} << QVector<bool>{false, false, false}
                                        << QVector<int>{} << QVector<int>{Front1, Front2} << false;
    QTest::newRow("one from the plan prints")
        << QVector<int>{Front3, Front1} << QVector<bool>{false, true} << QVector<int>{} << QVector<int>{Front1, Front3}
        << true;
    QTest::newRow("twice, once from the plan")
        << QVector<int>{Front1, Front1} << QVector<bool>{true, false} << QVector<int>{} << QVector<int>{Front1} << true;
    QTest::newRow("booked seat") << QVector<int>{Front1, Anna} << QVector<bool>{false, true} << QVector<int>{Anna}
                                 << QVector<int>{Front1} << false;
    QTest::newRow("seat not offered")
        << QVector<int>{NotOffered} << QVector<bool>{true} << QVector<int>{NotOffered} << QVector<int>{} << false;
    QTest::newRow("no seat") << QVector<int>{Nowhere, BeyondHall} << QVector<bool>{true, true}
                             << QVector<int>{Nowhere, BeyondHall} << QVector<int>{} << false;
}

void TstRunningSale::seatsGather()
{
    QFETCH(QVector<int>, picks);
    QFETCH(QVector<bool>, fromPlan);
    QFETCH(QVector<int>, refused);
    QFETCH(QVector<int>, gathered);
    QFETCH(bool, printTickets);
    const Door door;
    RunningSale sale = door.sale();
    for (int i = 0; i < picks.size(); ++i)
        QCOMPARE(sale.add(seatOf(door, picks.at(i)), fromPlan.at(i)), !refused.contains(picks.at(i)));
    QVector<int> seats;
    for (int pick : gathered)
        seats << seatOf(door, pick);
    QCOMPARE(sale.seats(), seats);
    QCOMPARE(sale.isEmpty(), seats.isEmpty());
    QCOMPARE(sale.printsTickets(), printTickets);
}

void TstRunningSale::textAndSum()
{
    const Door door;
    RunningSale sale = door.sale();
    sale.add(door.front1, false);
    QCOMPARE(sale.text(), QStringLiteral("Reihe 1 Platz 1 (12,00 €)\nSumme: 12,00 € (1 Platz)"));
    sale.add(door.front2, false);
    QCOMPARE(sale.text(), QStringLiteral("Reihe 1 Platz 1 (12,00 €), Reihe 1 Platz 2 (8,50 €)\n"
                                         "Summe: 20,50 € (2 Plätze)"));
    QCOMPARE(sale.text({QStringLiteral("Reihe 1 Platz 3")}),
             QStringLiteral("Reihe 1 Platz 1 (12,00 €), Reihe 1 Platz 2 (8,50 €)\nSumme: 20,50 € (2 Plätze)\n"
                            "Inzwischen vergeben: Reihe 1 Platz 3"));
    // A second click on the plan takes the seat out again.
    sale.remove(door.front1);
    QCOMPARE(sale.text(), QStringLiteral("Reihe 1 Platz 2 (8,50 €)\nSumme: 8,50 € (1 Platz)"));
}

// A seat booked at another desk leaves the sale and is named once; when
// every seat went, the sale is empty and the door says so.
void TstRunningSale::seatsTakenElsewhereDropOut()
{
    Door door;
    RunningSale sale = door.sale();
    for (int seat : {door.front1, door.front2, door.front3})
        sale.add(seat, false);
    QCOMPARE(sale.dropTaken(), QStringList());
    door.bookElsewhere(door.front2);
    QCOMPARE(sale.dropTaken(), QStringList{door.doc.seatName(door.front2)});
    QCOMPARE(sale.seats(), (QVector<int>{door.front1, door.front3}));
    QCOMPARE(sale.dropTaken(), QStringList());
    door.bookElsewhere(door.front1);
    door.bookElsewhere(door.front3);
    QCOMPARE(sale.dropTaken(), (QStringList{QStringLiteral("Reihe 1 Platz 1"), QStringLiteral("Reihe 1 Platz 3")}));
    QVERIFY(sale.isEmpty());
    QCOMPARE(RunningSale::allTakenHeadline(), QStringLiteral("Inzwischen vergeben, nicht verkauft:"));
}

// The best seats are free ones beside each other; asked again, the seats
// already in the sale count as taken, so the sale grows.
void TstRunningSale::bestSeatsAddToTheSale()
{
    const Door door;
    RunningSale sale = door.sale();
    const QVector<int> first = sale.bestSeatsToAdd(door.doc.seats(), 3, 0);
    QCOMPARE(first.size(), 3);
    for (int seat : first)
        QVERIFY(sale.add(seat, true));
    const QVector<int> second = sale.bestSeatsToAdd(door.doc.seats(), 3, 0);
    QCOMPARE(second.size(), 3);
    for (int seat : second) {
        QVERIFY(!first.contains(seat));
        QVERIFY(door.doc.isSellable(seat));
    }
    QVERIFY(sale.bestSeatsToAdd(door.doc.seats(), 40, 0).isEmpty());
    QCOMPARE(RunningSale::noBestSeatsHeadline(40), QStringLiteral("Keine 40 freien Plätze nebeneinander"));
}

void TstRunningSale::confirmHandsOnAndEmpties()
{
    const Door door;
    RunningSale sale = door.sale();
    sale.add(door.front2, true);
    sale.add(door.front1, false);
    const RunningSale::Handover handed = sale.confirm(QStringLiteral("Frau Lorenz"));
    QCOMPARE(handed.seats, (QVector<int>{door.front1, door.front2}));
    QCOMPARE(handed.name, QStringLiteral("Frau Lorenz"));
    QVERIFY(handed.printTickets);
    QVERIFY(sale.isEmpty());
    // The next sale starts afresh: scanned seats have their tickets.
    sale.add(door.front3, false);
    const RunningSale::Handover next = sale.confirm(QString());
    QCOMPARE(next.seats, QVector<int>{door.front3});
    QVERIFY(next.name.isEmpty());
    QVERIFY(!next.printTickets);
}

QTEST_GUILESS_MAIN(TstRunningSale)
#include "tst_runningsale.moc"
