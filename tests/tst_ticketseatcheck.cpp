// Tickets for seats the seating does not offer would print "Platz 0": the
// check finds them among what would print, with the visitor and the seat.
#include "testdata.h"
#include "ticketseatcheck.h"

#include <QtTest>

class TstTicketSeatCheck : public QObject
{
    Q_OBJECT
private slots:
    void findsSeatsWithoutNumber();
};

void TstTicketSeatCheck::findsSeatsWithoutNumber()
{
    // On benches the first seat of row 2 (index 9) and the first two of row
    // 3 (21, 22) are chairs without a number.
    SeatTable seats = pricedSeats(hall::BenchesOnly);
    QCOMPARE(seats.at(9).number, 0);
    QCOMPARE(seats.at(21).number, 0);
    const VisitorList visitors{Visitor(), person(1, QStringLiteral("Anna")), person(2, QStringLiteral("Bernd")),
                               person(0, QStringLiteral("ohne Nummer"))};
    seats[9].visitorId = 1;
    seats[10].visitorId = 1;
    seats[22].visitorId = 1;
    seats[12].visitorId = 2;

    const QVector<UnofferedTicketSeat> found = unofferedTicketSeats(visitors, seats, {2, 1, -21, -11, 3, 7, 0, -500});
    QCOMPARE(found.size(), 3);
    QCOMPARE(found.at(0).nr, 1);
    QCOMPARE(found.at(0).name, QStringLiteral("Anna"));
    QCOMPARE(found.at(0).seat, 9);
    QCOMPARE(found.at(0).seatName, QStringLiteral("Reihe 2 Sitz 9"));
    QCOMPARE(found.at(1).seat, 22);
    QCOMPARE(found.at(2).nr, -21);
    QCOMPARE(found.at(2).name, QStringLiteral("NN"));
    QCOMPARE(found.at(2).seatName, QStringLiteral("Reihe 3 Sitz 21"));

    // Every seat offered: nothing to refuse.
    QVERIFY(unofferedTicketSeats(visitors, seats, {2, -11}).isEmpty());
    renumberSeats(seats, hall::AllChairs);
    QVERIFY(unofferedTicketSeats(visitors, seats, {1, 2, -21}).isEmpty());
}

QTEST_GUILESS_MAIN(TstTicketSeatCheck)
#include "tst_ticketseatcheck.moc"
