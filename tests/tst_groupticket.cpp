// Tickets of a visitor with many seats: as many tickets as the seats need,
// each listing its own seats where nothing else is written, "Karte 1 von 2",
// the sum on the last, and the visitor's code on every one, on the stub
// clear of the template's word.
#include "halllayout.h"
#include "ticketdraw.h"
#include "ticketlayout.h"

#include <QtTest>

namespace {

const QSize Ticket(1700, 780);
const QString Code = QStringLiteral("K7M9P23456AB8C");

struct Box
{
    QString what;
    QRectF rect;
};

// What a ticket's lines cover, in ticket pixels.
QVector<Box> boxesOf(const QVector<TicketLine> &lines)
{
    QVector<Box> boxes;
    for (const TicketLine &line : lines) {
        if (line.kind == TicketLine::Code) {
            boxes.append({QStringLiteral("QR"), ticketdraw::codeSymbolRect(Ticket)});
            for (const ticketdraw::PlacedLine &l : ticketdraw::placeCodeText(line.text, Ticket))
                boxes.append({l.pieces.value(0).text, l.box});
            continue;
        }
        const ticketdraw::PlacedLine placed = ticketdraw::placeLine(
            line.text, ticketdraw::fontFamily(), line.size, line.row, line.column, ticketdraw::textEnd(Ticket.width()));
        if (placed.pieces.isEmpty())
            continue;
        // The letters' own height: the line's box includes the leading.
        const QFontMetricsF fm(placed.font);
        const qreal baseline = placed.pieces.first().baseline.y();
        boxes.append({line.text, QRectF(placed.box.left(), baseline - fm.capHeight(), placed.box.width(),
                                        fm.capHeight() + fm.descent())});
    }
    return boxes;
}

} // namespace

class TstGroupTicket : public QObject
{
    Q_OBJECT

private slots:
    void seatsSpreadOverTickets_data();
    void seatsSpreadOverTickets();
    void codeStaysOnTheStub();
};

void TstGroupTicket::seatsSpreadOverTickets_data()
{
    QTest::addColumn<int>("seatCount");
    QTest::addColumn<int>("tickets");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("11") << 11 << 2;
    QTest::newRow("16") << 16 << 2;
    QTest::newRow("40") << 40 << 4;
}

void TstGroupTicket::seatsSpreadOverTickets()
{
    QFETCH(int, seatCount);
    QFETCH(int, tickets);

    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    setCategoryPrices(seats, 12, 12, 12);
    VisitorList visitors(3);
    visitors[1].id = 5;
    visitors[1].name = QStringLiteral("Chorgemeinschaft Auental");
    visitors[2].id = 6;
    QStringList expected;
    // Every third seat, so rows and numbers vary; one seat of another visitor between.
    for (int i = 0, seat = 1; i < seatCount; ++i, seat += 3) {
        seats[seat].visitorId = 5;
        seats[seat + 1].visitorId = 6;
        expected.append(ticketSeatText(seats[seat]));
    }

    const QVector<QVector<TicketLine>> layouts =
        ticketLayouts(QStringLiteral("Adventskonzert"), QStringLiteral("20.12.2026 17 Uhr  Auenkapelle"), visitors,
                      seats, 1, Code);
    QCOMPARE(layouts.size(), tickets);
    QStringList listed;
    for (int t = 0; t < tickets; ++t) {
        const QVector<TicketLine> &lines = layouts.at(t);
        const bool last = t == tickets - 1;
        int codes = 0, sums = 0, parts = 0;
        for (const TicketLine &line : lines) {
            if (line.kind == TicketLine::Code) {
                QCOMPARE(line.text, Code);
                ++codes;
            } else if (line.text.startsWith(QStringLiteral("Reihe"))) {
                listed.append(line.text);
            } else if (line.text.startsWith(QStringLiteral("Summe"))) {
                QCOMPARE(line.text, ticketSumText(12.0f * seatCount));
                ++sums;
            } else if (line.text.startsWith(QStringLiteral("Karte"))) {
                QCOMPARE(line.text, QStringLiteral("Karte %1 von %2").arg(t + 1).arg(tickets));
                ++parts;
            }
        }
        QCOMPARE(codes, 1);
        QCOMPARE(sums, last ? 1 : 0);
        QCOMPARE(parts, tickets > 1 ? 1 : 0);
        QCOMPARE(lines.at(2).text, visitors[1].name);

        const QVector<Box> boxes = boxesOf(lines);
        for (int a = 0; a < boxes.size(); ++a) {
            for (int b = a + 1; b < boxes.size(); ++b) {
                const QRectF overlap = boxes[a].rect.intersected(boxes[b].rect);
                QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("ticket %1: „%2“ over „%3“")
                                                           .arg(t + 1)
                                                           .arg(boxes[a].what, boxes[b].what)));
            }
        }
    }
    QCOMPARE(listed, expected); // every seat once, in seat order
}

void TstGroupTicket::codeStaysOnTheStub()
{
    // The stub of the template: right of the perforation at 1480, inside the
    // frame; the word "EINTRITT" where its ink is.
    const QImage ticketTemplate(QStringLiteral(PV_TICKET_TEMPLATE));
    QCOMPARE(ticketTemplate.size(), Ticket);
    const QRectF stub(1482, 36, 178, 708);
    int top = Ticket.height(), bottom = 0;
    for (int y = 40; y < 740; ++y) {
        for (int x = 1490; x < 1655; ++x) {
            if (qGray(ticketTemplate.pixel(x, y)) < 160) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    QVERIFY(top > 150 && bottom < 620);
    const QRectF word(1482, top, 178, bottom + 1 - top);
    const QRectF symbol = ticketdraw::codeSymbolRect(Ticket);
    QVERIFY(stub.contains(symbol));
    QVERIFY(!symbol.intersects(word));
    const QVector<ticketdraw::PlacedLine> letters = ticketdraw::placeCodeText(Code, Ticket);
    QCOMPARE(letters.size(), 3);
    QString joined;
    for (const ticketdraw::PlacedLine &l : letters) {
        QVERIFY2(stub.contains(l.box), qPrintable(l.pieces.value(0).text));
        QVERIFY(!l.box.intersects(word));
        QVERIFY(l.box.top() > symbol.bottom()); // under the symbol
        joined += l.pieces.value(0).text;
    }
    QCOMPARE(joined, Code);

    // On the picture the symbol's modules are whole pixels, black on white.
    QImage picture(Ticket, QImage::Format_RGB32);
    picture.fill(QColor(0xF1, 0xE6, 0xD0));
    {
        QPainter p(&picture);
        ticketdraw::drawCode(p, Code, Ticket);
    }
    int dark = 0, light = 0, grey = 0;
    const QRect inner = symbol.toAlignedRect().adjusted(2, 2, -2, -2);
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const int v = qGray(picture.pixel(x, y));
            (v == 0 ? dark : v == 255 ? light : grey)++;
        }
    }
    QCOMPARE(grey, 0);
    QVERIFY(dark > 0 && light > dark / 2);
}

QTEST_MAIN(TstGroupTicket)
#include "tst_groupticket.moc"
