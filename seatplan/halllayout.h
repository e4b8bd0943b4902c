#pragma once

#include "seat.h"

#include <QPointF>

// The built-in hall: 15 rows, 180 seats, three seating variants.
namespace hall {

constexpr float SeatSize = 15.5f;  // edge of a seat box and pitch in a row, layout units
constexpr int RowCount = 15;
constexpr int SeatCount = 180;

enum Variant { BenchesOnly = 0, FewChairs = 1, AllChairs = 2 };

// The seating as the window's choice names it: "Nur Bänke", "Min. Bestuhlung",
// "Max. Bestuhlung"; empty for a number that is no seating.
QString variantName(int variant);

int rowSeatCount(int row);        // RowSeatCount, row 1..15 (0 for others)
QPointF rowAnchor(int row);       // RowAnchor, layout units
QString rowTypes(int row);        // RowTypes, "B B S ..."
QString rowNumbers(int variant, int row); // RowNumbersBenches/Min/Max, "01 02 00 ..."

// Number of seat j (1-based) of row r under the variant, 0 if not offered.
int seatNumber(int variant, int row, int j);

} // namespace hall

// Builds the seat table (placeholder plus 180 seats) numbered for the variant.
void placeSeats(SeatTable &seats, int variant);

// Renumbers every seat for the variant; nothing else changes.
void renumberSeats(SeatTable &seats, int variant);

// The seating whose numbering gives seat i the number numbers[i - 1], for
// every seat; -1 when none does.
int seatingOfNumbers(const QVector<qint32> &numbers);

// Copies the three category prices into the seats of categories 1..3.
void setCategoryPrices(SeatTable &seats, int euro1, int euro2, int euro3);
