#pragma once

#include "halllayout.h"
#include "tperson.h"
#include "tplatz.h"

#include <array>

// What the operator books and prices: the seats, the visitors, the visitor
// being worked on, the category prices and the seating variant.
struct BookingState
{
    SeatTable Seats;
    PersonList Persons;
    qint32 CurrentGuest = 0; // index into Persons, 0 = none
    std::array<double, 3> KategoriePreis{{20.0, 20.0, 20.0}};
    int Variant = hall::MaxBestuhlung;
};
