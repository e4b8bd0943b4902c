/*
 * Tests how ticketLayout, ticketLayouts, ticketSeatText and ticketSumText turn visitors and booked
 * seats into the text lines of a ticket, each with a size, row and column. Before every test, init
 * rebuilds a hall where every chair costs 20 and two visitors whose list index and Id differ.
 * Tests book seats by setting visitorId, then call layout with a positive number (a visitor's list
 * index) or a negative one (a seat index, for a remainder ticket marked "NN"). They compare each
 * line's text and position, and checkTitles covers the two title lines that start every ticket.
 */
#include "halllayout.h"
#include "ticketlayout.h"

#include <QtTest>

#include <climits>

using Positions = QVector<QPointF>; // (row, column) of each seat line

class TstTicketLayout : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by reset before each test, so bookings and prices set by one test never reach the
    // next.
    SeatTable seats;
    VisitorList visitors;

    // Visitor index 1 has Id 1, index 2 has Id 7 (numbers and positions apart).
    void reset()
    {
        // Every seat gets the same price of 20, so expected texts can say 20,00€ unless a test
        // sets its own price.
        placeSeats(seats, hall::AllChairs);
        setCategoryPrices(seats, 20, 20, 20);
        // Three entries, so 3 is the first number past the list in
        // numberOutsideTheListsGivesTitlesOnly; only indices 1 and 2 are filled here.
        visitors = VisitorList(3);
        visitors[1].id = 1;
        visitors[1].name = QStringLiteral("Müller, Anna");
        visitors[2].id = 7;
        visitors[2].name = QStringLiteral("Özdemir");
    }

    // Every layout starts with these two title lines: 70 px in row 1 and 50 px in row 2.75, both
    // at column 2.5.
    static void checkTitles(const QVector<TicketLine> &lines)
    {
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines[0].text, QStringLiteral("Solvane Konzert"));
        QCOMPARE(lines[0].size, 70);
        QCOMPARE(lines[0].row, 1.0f);
        QCOMPARE(lines[0].column, 2.5f);
        QCOMPARE(lines[1].text, QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"));
        QCOMPARE(lines[1].size, 50);
        QCOMPARE(lines[1].row, 2.75f);
        QCOMPARE(lines[1].column, 2.5f);
    }

    // The titles are fixed so that checkTitles fits every result; nr goes to ticketLayout
    // unchanged.
    QVector<TicketLine> layout(int nr) const
    {
        return ticketLayout(QStringLiteral("Solvane Konzert"),
                            QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"), visitors,
                            seats, nr);
    }

private slots:
    // QTest calls init before each test function and before each of its data rows, so every row
    // starts from a fresh hall.
    void init() { reset(); }

    // Seat lines fill rows 6 to 10 at column 2.5, then rows 6 to 10 at column 25, and the sum goes
    // one row below the last seat line. With six seats the sixth lands at (6, 25) and the sum at
    // (7, 25).
    void visitorTicket_data()
    {
        QTest::addColumn<int>("seatCount");
        QTest::addColumn<Positions>("seatPositions");
        QTest::addColumn<bool>("hasSum");
        QTest::addColumn<QPointF>("sumPosition");

        QTest::newRow("no seat") << 0 << Positions{} << false << QPointF();
        QTest::newRow("one seat") << 1 << Positions{{6, 2.5}} << true << QPointF(7, 2.5);
        QTest::newRow("five seats")
            << 5 << Positions{{6, 2.5}, {7, 2.5}, {8, 2.5}, {9, 2.5}, {10, 2.5}} << true
            << QPointF(11, 2.5);
        QTest::newRow("six seats")
            << 6 << Positions{{6, 2.5}, {7, 2.5}, {8, 2.5}, {9, 2.5}, {10, 2.5}, {6, 25}} << true
            << QPointF(7, 25);
        // Ten fill the ticket; an eleventh goes on a ticket of its own
        // (tst_groupticket).
        QTest::newRow("ten seats")
            << 10
            << Positions{{6, 2.5}, {7, 2.5}, {8, 2.5}, {9, 2.5}, {10, 2.5}, {6, 25},
                         {7, 25},  {8, 25},  {9, 25},  {10, 25}}
            << true << QPointF(11, 25);
    }

    void visitorTicket()
    {
        QFETCH(int, seatCount);
        QFETCH(Positions, seatPositions);
        QFETCH(bool, hasSum);
        QFETCH(QPointF, sumPosition);

        // Seats of rows 1 and 2 booked by the visitor with Id 7 at index 2;
        // the visitor at index 1 (Id 1) books others that must not show.
        for (int i = 0; i < seatCount; ++i)
            seats[3 + i].visitorId = 7;
        seats[30].visitorId = 1;
        seats[31].visitorId = 2; // the visitor's index, not its number

        // Index 2 holds the visitor with Id 7, so only the seats booked for Id 7 may show.
        const QVector<TicketLine> lines = layout(2);
        checkTitles(lines);
        // Two titles and the name make 3 lines, then one line per seat and one sum line; five
        // seats give 3 + 5 + 1 = 9.
        QCOMPARE(lines.size(), 3 + seatCount + (hasSum ? 1 : 0));
        QCOMPARE(lines[2].text, QStringLiteral("Özdemir"));
        QCOMPARE(lines[2].size, 60);
        QCOMPARE(lines[2].row, 3.5f);
        QCOMPARE(lines[2].column, 2.5f);
        for (int i = 0; i < seatCount; ++i) {
            const TicketLine &l = lines[3 + i];
            const Seat &seat = seats[3 + i];
            // A field width of 2 pads one-digit rows and seats with a leading blank, e.g. "Reihe
            // 1 Platz  5".
            QCOMPARE(l.text, QStringLiteral("Reihe %1 Platz %2  20,00€")
                                 .arg(seat.row, 2)
                                 .arg(seat.number, 2));
            QCOMPARE(l.size, 50);
            QCOMPARE(l.row, float(seatPositions[i].x()));
            QCOMPARE(l.column, float(seatPositions[i].y()));
        }
        if (hasSum) {
            const TicketLine &sum = lines.last();
            // The amount is right-aligned in 17 characters. For one seat, "20" gets 15 blanks in
            // front, plus the blank after "Summe".
            QCOMPARE(sum.text, QStringLiteral("Summe %1,00€").arg(20 * seatCount, 17));
            QCOMPARE(sum.size, 50);
            QCOMPARE(sum.row, float(sumPosition.x()));
            QCOMPARE(sum.column, float(sumPosition.y()));
        }
    }

    // Rows and seats are padded to two places, while the price is not padded. The price is rounded
    // to two decimals with a comma, so 12.345 becomes 12,35.
    void formats_data()
    {
        QTest::addColumn<int>("reihe");
        QTest::addColumn<int>("platzNr");
        QTest::addColumn<float>("euro");
        QTest::addColumn<QString>("seatText");

        QTest::newRow("example") << 1 << 5 << 20.0f << QStringLiteral("Reihe  1 Platz  5  20,00€");
        QTest::newRow("two digits") << 12 << 11 << 8.5f << QStringLiteral("Reihe 12 Platz 11  8,50€");
        QTest::newRow("free of charge") << 3 << 7 << 0.0f << QStringLiteral("Reihe  3 Platz  7  0,00€");
        QTest::newRow("hundred") << 15 << 1 << 100.0f << QStringLiteral("Reihe 15 Platz  1  100,00€");
        QTest::newRow("rounded") << 2 << 2 << 12.345f << QStringLiteral("Reihe  2 Platz  2  12,35€");
        QTest::newRow("placeholder") << 0 << 0 << 0.0f << QStringLiteral("Reihe  0 Platz  0  0,00€");
    }

    // Only row, number and price are set, so the text depends on these three fields alone.
    void formats()
    {
        QFETCH(int, reihe);
        QFETCH(int, platzNr);
        QFETCH(float, euro);
        QFETCH(QString, seatText);
        Seat seat;
        seat.row = reihe;
        seat.number = platzNr;
        seat.price = euro;
        QCOMPARE(ticketSeatText(seat), seatText);
    }

    // Sums are right-aligned to one width and carry no thousands separator, so 1234.5 becomes
    // "1234,50€".
    void sumFormat_data()
    {
        QTest::addColumn<float>("sum");
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << 40.0f << QStringLiteral("Summe                40,00€");
        QTest::newRow("no thousands separator") << 1234.5f << QStringLiteral("Summe              1234,50€");
        QTest::newRow("cents") << 0.05f << QStringLiteral("Summe                 0,05€");
    }

    void sumFormat()
    {
        QFETCH(float, sum);
        QFETCH(QString, text);
        QCOMPARE(ticketSumText(sum), text);
    }

    // The sum adds every seat's own price in single precision.
    void sumOfMixedPrices()
    {
        const int idx[] = {10, 11, 12};
        const float prices[] = {20.0f, 12.5f, 7.25f};
        for (int i = 0; i < 3; ++i) {
            seats[idx[i]].visitorId = 1;
            seats[idx[i]].price = prices[i];
        }
        // The three seats of visitor Id 1 add up to 20 + 12.5 + 7.25 = 39.75.
        const QVector<TicketLine> lines = layout(1);
        QCOMPARE(lines.last().text, QStringLiteral("Summe                39,75€"));

        // The expected sum is added up the same way in float rather than written as a fixed 1,10,
        // so the check does not depend on how eleven times 0.1f rounds.
        float single = 0.0f;
        // Eleven seats for Id 7 are more than the ten a ticket holds, so ticketLayouts gives two
        // tickets and the sum is on the last one.
        for (int i = 0; i < 11; ++i) {
            seats[40 + i].visitorId = 7;
            seats[40 + i].price = 0.1f;
            single += 0.1f;
        }
        // On the last of the visitor's two tickets.
        const QVector<QVector<TicketLine>> tickets =
            ticketLayouts(QStringLiteral("Solvane Konzert"), QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"),
                          visitors, seats, 2);
        QCOMPARE(tickets.size(), 2);
        QCOMPARE(tickets.last().last().text, ticketSumText(single));
    }

    // Both seats are free of charge, so the expected 5 lines are the titles, the name and two seat
    // lines, with no Summe line.
    void pricesZeroGiveNoSumLine()
    {
        seats[5].visitorId = 1;
        seats[6].visitorId = 1;
        seats[5].price = 0.0f;
        seats[6].price = 0.0f;
        const QVector<TicketLine> lines = layout(1);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[3].text, QStringLiteral("Reihe  1 Platz  5  0,00€"));
        QCOMPARE(lines[4].text, QStringLiteral("Reihe  1 Platz  6  0,00€"));
    }

    // Seven lines are 3 + three seats + a sum of 20 + 15 + 20 = 55.
    void seatsInIndexOrder()
    {
        // Booked in the order row 11, row 1, row 6; listed by seat index.
        for (int i : {130, 5, 70})
            seats[i].visitorId = 1;
        seats[70].price = 15.0f;
        const QVector<TicketLine> lines = layout(1);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[3].text, QStringLiteral("Reihe  1 Platz  5  20,00€"));
        QCOMPARE(lines[4].text, QStringLiteral("Reihe  6 Platz  7  15,00€"));
        QCOMPARE(lines[5].text, QStringLiteral("Reihe 11 Platz  9  20,00€"));
        QCOMPARE(lines[6].text, QStringLiteral("Summe                55,00€"));
    }

    // Free seats carry 0: a visitor numbered 0 owns none of them.
    void visitorWithIdZeroListsNoSeat()
    {
        visitors[1].id = 0;
        const QVector<TicketLine> lines = layout(1);
        // With no seat matched, only the titles and the name remain.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2].text, visitors[1].name);
    }

    // Seat index 180 is the last chair (row 15, seat 11). A price of 0 drops the sum line, and
    // index 0 shows row 0 and seat 0.
    void remainderTicket_data()
    {
        QTest::addColumn<int>("seatIndex");
        QTest::addColumn<float>("euro");
        QTest::addColumn<QString>("seatText");
        QTest::addColumn<QString>("sumText");

        QTest::newRow("seat 5") << 5 << 20.0f << QStringLiteral("Reihe  1 Platz  5  20,00€")
                                << QStringLiteral("Summe                20,00€");
        QTest::newRow("last seat") << 180 << 12.5f << QStringLiteral("Reihe 15 Platz 11  12,50€")
                                   << QStringLiteral("Summe                12,50€");
        QTest::newRow("free of charge") << 64 << 0.0f << QStringLiteral("Reihe  6 Platz  1  0,00€")
                                        << QString();
        QTest::newRow("placeholder") << 0 << 0.0f << QStringLiteral("Reihe  0 Platz  0  0,00€")
                                     << QString();
    }

    void remainderTicket()
    {
        QFETCH(int, seatIndex);
        QFETCH(float, euro);
        QFETCH(QString, seatText);
        QFETCH(QString, sumText);
        // Index 0 keeps what reset left it with; its expected text shows a price of 0,00€.
        if (seatIndex > 0)
            seats[seatIndex].price = euro;
        // A neighbouring seat is booked by visitor 1; the remainder ticket must still list only
        // its own seat. For 180 the neighbour is 179.
        seats[seatIndex + (seatIndex < 180 ? 1 : -1)].visitorId = 1; // a neighbour stays off

        // For the placeholder row seatIndex is 0, so nr is 0 and the ticket comes out as the
        // remainder ticket of seat index 0.
        const QVector<TicketLine> lines = layout(-seatIndex);
        checkTitles(lines);
        // The titles, "NN" and one seat line make 4 lines; a price above 0 adds the sum line at
        // row 7.
        QCOMPARE(lines.size(), sumText.isEmpty() ? 4 : 5);
        QCOMPARE(lines[2].text, QStringLiteral("NN"));
        QCOMPARE(lines[2].size, 60);
        QCOMPARE(lines[2].row, 3.5f);
        QCOMPARE(lines[2].column, 2.5f);
        QCOMPARE(lines[3].text, seatText);
        QCOMPARE(lines[3].size, 50);
        QCOMPARE(lines[3].row, 6.0f);
        QCOMPARE(lines[3].column, 2.5f);
        if (!sumText.isEmpty()) {
            QCOMPARE(lines[4].text, sumText);
            QCOMPARE(lines[4].size, 50);
            QCOMPARE(lines[4].row, 7.0f);
            QCOMPARE(lines[4].column, 2.5f);
        }
    }

    // Empty title fields keep their lines (which write nothing) and the rows
    // of all others.
    void emptyTitlesKeepRows()
    {
        seats[1].visitorId = 1;
        const QVector<TicketLine> lines =
            ticketLayout(QString(), QString(), visitors, seats, 1);
        // The 5 lines are the two empty titles, the name, one seat and the sum, so indices and
        // rows stay as with filled titles.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].text.isEmpty());
        QVERIFY(lines[1].text.isEmpty());
        QCOMPARE(lines[1].row, 2.75f);
        QCOMPARE(lines[2].row, 3.5f);
        QCOMPARE(lines[3].row, 6.0f);
        QCOMPARE(lines[4].row, 7.0f);
    }

    // The numbers lie just or far outside both lists: 3 is one past VisitorList(3), -181 is one
    // past seat index 180, and INT_MIN's negation does not fit in an int.
    void numberOutsideTheListsGivesTitlesOnly_data()
    {
        QTest::addColumn<int>("nr");
        QTest::newRow("one past the visitors") << 3;
        QTest::newRow("far past the visitors") << INT_MAX;
        QTest::newRow("one past the seats") << -181;
        QTest::newRow("lowest number") << INT_MIN;
    }

    void numberOutsideTheListsGivesTitlesOnly()
    {
        QFETCH(int, nr);
        const QVector<TicketLine> lines = layout(nr);
        QCOMPARE(lines.size(), 2);
        checkTitles(lines);
    }

    // With empty lists, both nr 1 and nr 0 give the two titles and nothing else.
    void emptyListsGiveTitlesOnly()
    {
        QCOMPARE(ticketLayout(QStringLiteral("A"), QStringLiteral("B"), VisitorList(), SeatTable(), 1)
                     .size(),
                 2);
        QCOMPARE(ticketLayout(QStringLiteral("A"), QStringLiteral("B"), VisitorList(), SeatTable(), 0)
                     .size(),
                 2);
    }
};

// The layout only builds texts and positions, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstTicketLayout)
#include "tst_ticketlayout.moc"
