#pragma once

#include "halllayout.h"
#include "doorsale.h"
#include "visitor.h"
#include "seat.h"

#include <QHash>
#include <QString>

#include <array>

// What the operator books and prices: the seats, the visitors, the visitor
// being worked on, the category prices and the seating variant; and for the
// evening the concert's identity and the seats admitted at the door.
struct BookingState
{
    SeatTable seats;
    VisitorList visitors;
    qint32 currentIndex = 0; // index into visitors, 0 = none
    std::array<double, 3> categoryPrices{{20.0, 20.0, 20.0}};
    int variant = hall::AllChairs;
    QString concertId;         // the concert's identity on its tickets
    QHash<int, qint64> admitted; // seat index -> when it was admitted (ms since the epoch)
    DoorSaleList doorSales;      // what was sold at the door, in the order sold
};
