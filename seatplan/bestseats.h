#pragma once

#include "seat.h"

#include <QVector>

// The box office's "n beste freie Plätze": seats for a party that arrives on
// the evening, side by side and as near the stage as the hall still allows.
namespace bestseats {

// n free seats of the category (1..3; 0 = any category) next to each other in
// one row, nearest the front (row 1 is the front), as table indices from left
// to right; empty when no row has n such seats together, and for n <= 0.
//
// A seat counts when it is offered in the current seating (number != 0), free
// (visitorId == 0) and of the category. Two seats are next to each other when
// they follow each other in the table, lie in the same row and the second
// starts at most one seat pitch (hall::SeatSize) right of the first: a wider
// step in x0 is an aisle, and nobody sits "together" across it.
//
// Within the front-most row that has room, the n seats whose middle is
// nearest the row's middle win (the row's middle: halfway between the left
// edge of its first seat and the right edge of its last, offered or not);
// of two equally near, the left one.
QVector<int> find(const SeatTable &seats, int n, int category);

} // namespace bestseats
