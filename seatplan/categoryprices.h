#pragma once

#include "seat.h"

#include <optional>

// Prices of one category, for the three category price boxes. Every seat
// 1..last of the category counts, booked or free, offered in the current
// seating or not; the placeholder 0 never does. Prices are compared in whole
// cents, so float noise in Preis never makes a seat look different.
namespace categoryprice {

// Which seats of the category a new price reaches.
enum Scope {
    AllSeats,        // every seat of the category
    SeatsAtPrevious  // only those still at the category's previous price
};

// The seats of category category whose price differs from previous: those
// with a price of their own, set one by one or read from a file.
int ownPriceCount(const SeatTable &seats, int category, double previous);

// Sets the price of the category's seats in scope to euro (rounded to whole
// cents); seats of other categories stay as they are. Returns how many seats
// changed their price.
int apply(SeatTable &seats, int category, double euro, double previous, Scope scope);

// The price most seats of the category have, the lowest of them on a tie;
// nothing when the category has no seat.
std::optional<double> mostCommon(const SeatTable &seats, int category);

} // namespace categoryprice
