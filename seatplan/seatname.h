#pragma once

#include "seat.h"

#include <QString>

// A seat as the operator reads it: "Reihe 7 Platz 3" in the current seating;
// a seat the seating does not offer has no number and is named by its index
// ("Reihe 7 Sitz 12"), an index outside the table as "Sitz 200".
QString seatName(const SeatTable &seats, int seat);

// The same for a seat numbered number (0 = not offered) in its row.
QString seatName(int row, int number, int seat);
