#pragma once

#include "doorsale.h"
#include "seat.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>

class QPainter;
class QRectF;

// The evening's account for the organiser: what was sold before the
// evening and at the door, what came in, and who is in. Not a till: no
// receipts, only seats and takings.
struct EveningAccount
{
    struct Line
    {
        int seats = 0;
        double sum = 0; // euro
    };

    // Seats booked by visitors who did not buy at the door, per price
    // category 1..3 (index 0..2), each seat at its own price.
    std::array<Line, 3> advance;
    Line advanceTotal;
    // The door sales per payment: index DoorSale::Cash, Card, Free.
    std::array<Line, 3> door;
    Line doorTotal;
    int admittedSeats = 0;    // booked seats admitted at the door
    int notAdmittedSeats = 0; // booked seats not admitted (yet)
    double expectedCash = 0;  // the door sales paid "Bar": what the cash box should hold beyond its float
};

namespace eveningaccount {

// The figures of the concert: seats 1..last of the table (entry 0 is the
// placeholder), its door sales, and the seats admitted (seat index -> when).
EveningAccount compute(const SeatTable &seats, const DoorSaleList &sales, const QHash<int, qint64> &admitted);

// Paints the account as one A4 page into page (device pixels of the
// painter's device): the two title lines and the date, the advance sales
// per category, the door sales per payment, admitted and not admitted
// seats, and a box to write the counted cash in, beside the expected cash.
void paint(QPainter &painter, const QRectF &page, const EveningAccount &account, const QString &title1,
           const QString &title2, const QDate &date);

} // namespace eveningaccount
