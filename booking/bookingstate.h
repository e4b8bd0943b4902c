#pragma once

#include "halllayout.h"
#include "visitor.h"
#include "seat.h"

#include <array>

// What the operator books and prices: the seats, the visitors, the visitor
// being worked on, the category prices and the seating variant.
struct BookingState
{
    SeatTable seats;
    VisitorList visitors;
    qint32 currentIndex = 0; // index into visitors, 0 = none
    std::array<double, 3> categoryPrices{{20.0, 20.0, 20.0}};
    int variant = hall::AllChairs;
};
