/*
 * Holds the built-in hall as fixed tables indexed by row 1..15, with index 0 unused, and builds
 * the seat table from them. placeSeats lays the seats out row by row and left to right from index
 * 1, after a placeholder at index 0. renumberSeats and seatingOfNumbers walk the same order, so
 * they rely on a table built that way. A seat's number under a variant is read from a per-variant
 * string of two-digit fields, in which 00 marks a seat the variant does not offer.
 */
#include "halllayout.h"

namespace hall {
namespace {

// Seats per row. The fifteen counts add up to 180, hall::SeatCount, and row r's strings below hold
// exactly this many fields.
const int kRowSeatCount[16] = {0, 8, 12, 14, 14, 15, 16, 18, 8, 8, 8, 12, 12, 12, 12, 11};

// Per row, the x and y in layout units that placeSeats starts the row from. The first seat's box
// ends at the anchor, and each following seat lies one SeatSize further right.
const double kAnchor[16][2] = {
    {0, 0},
    {141, 475}, {108, 447}, {95, 421}, {79, 395}, {63, 368},
    {64, 341}, {47, 312}, {138, 289}, {138, 260}, {138, 233},
    {110, 206}, {110, 179}, {110, 151}, {110, 129}, {108, 70},
};

// One letter per seat, separated by blanks, so seat j's letter is character 2(j-1). placeSeats
// copies it into Seat::type.
const char *const kTypes[16] = {
    "",
    "B B B B B B B B",
    "S B B B B B B B B B B S",
    "S S B B B B B B B B B B S S",
    "S S S B B B B B B B B B B S",
    "S S S S B B B B B B B B B B S",
    "S S S S B B B B B B B B B B S S",
    "S S S S S B B B B B B B B B B S S S",
    "B B B B B B B B",
    "B B B B B B B B",
    "B B B B B B B B",
    "S B B B B B B B B B B S",
    "S B B B B B B B B B B S",
    "S S S S S S S S S S S S",
    "S S S S S S S S S S S S",
    "S S S S S S S S S S S",
};

// Numbers under AllChairs: every seat is offered, numbered from 1 upward across the row.
const char *const kMax[16] = {
    "",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08 09 10 11 12",
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14",
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14",
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15",
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16",
    "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08 09 10 11 12",
    "01 02 03 04 05 06 07 08 09 10 11 12",
    "01 02 03 04 05 06 07 08 09 10 11 12",
    "01 02 03 04 05 06 07 08 09 10 11 12",
    "01 02 03 04 05 06 07 08 09 10 11",
};

// Numbers under FewChairs. Fields of 00 are seats this variant does not offer, so rows 13 to 15
// offer none.
const char *const kMin[16] = {
    "",
    "01 02 03 04 05 06 07 08",
    "00 01 02 03 04 05 06 07 08 09 10 00",
    "00 01 02 03 04 05 06 07 08 09 10 11 12 00",
    "00 01 02 03 04 05 06 07 08 09 10 11 12 13",
    "00 00 01 02 03 04 05 06 07 08 09 10 11 12 13",
    "00 00 01 02 03 04 05 06 07 08 09 10 11 12 13 00",
    "00 00 00 01 02 03 04 05 06 07 08 09 10 11 12 13 00 00",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08",
    "00 01 02 03 04 05 06 07 08 09 10 00",
    "00 01 02 03 04 05 06 07 08 09 10 00",
    "00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00",
};

// Numbers under BenchesOnly, with the same field layout. Rows 13 to 15 again offer no seat.
const char *const kBenches[16] = {
    "",
    "01 02 03 04 05 06 07 08",
    "00 01 02 03 04 05 06 07 08 09 10 00",
    "00 00 01 02 03 04 05 06 07 08 09 10 00 00",
    "00 00 00 01 02 03 04 05 06 07 08 09 10 00",
    "00 00 00 00 01 02 03 04 05 06 07 08 09 10 00",
    "00 00 00 00 01 02 03 04 05 06 07 08 09 10 00 00",
    "00 00 00 00 00 01 02 03 04 05 06 07 08 09 10 00 00 00",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08",
    "01 02 03 04 05 06 07 08",
    "00 01 02 03 04 05 06 07 08 09 10 00",
    "00 01 02 03 04 05 06 07 08 09 10 00",
    "00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00 00",
    "00 00 00 00 00 00 00 00 00 00 00",
};

// A row outside 1..RowCount makes every lookup below return its empty value instead of reading
// past the tables.
bool validRow(int row) { return row >= 1 && row <= RowCount; }

} // namespace

QString variantName(int variant)
{
    switch (variant) {
    case BenchesOnly: return QStringLiteral("Nur Bänke");
    case FewChairs: return QStringLiteral("Min. Bestuhlung");
    case AllChairs: return QStringLiteral("Max. Bestuhlung");
    default: return QString();
    }
}

int rowSeatCount(int row) { return validRow(row) ? kRowSeatCount[row] : 0; }

QPointF rowAnchor(int row)
{
    return validRow(row) ? QPointF(kAnchor[row][0], kAnchor[row][1]) : QPointF();
}

QString rowTypes(int row) { return validRow(row) ? QString::fromLatin1(kTypes[row]) : QString(); }

QString rowNumbers(int variant, int row)
{
    if (!validRow(row))
        return QString();
    // Any variant other than BenchesOnly and FewChairs, unknown numbers included, reads the
    // AllChairs numbers.
    switch (variant) {
    case BenchesOnly: return QString::fromLatin1(kBenches[row]);
    case FewChairs: return QString::fromLatin1(kMin[row]);
    default: return QString::fromLatin1(kMax[row]);
    }
}

int seatNumber(int variant, int row, int j)
{
    // The two digits of seat j stand at characters 3j-2 and 3j-1 (1-based).
    const QString s = rowNumbers(variant, row).mid(3 * (j - 1), 2);
    bool ok = false;
    // Example: row 2 under FewChairs with j = 3 takes mid(6, 2) of "00 01 02 …", which is "02",
    // giving 2. j = 1 gives "00", which parses as 0. A j past the row's end gives an empty string
    // that fails to parse, so it also returns 0.
    const int n = s.toInt(&ok);
    return ok ? n : 0;
}

} // namespace hall

// Clears and refills the table. Index 0 gets a default Seat as placeholder, then comes one Seat
// per field in row order, 180 in all.
void placeSeats(SeatTable &seats, int variant)
{
    seats.clear();
    seats.reserve(hall::SeatCount + 1);
    seats.append(Seat());
    for (int r = 1; r <= hall::RowCount; ++r) {
        const QPointF anchor = hall::rowAnchor(r);
        float x = float(anchor.x());
        const QString types = hall::rowTypes(r);
        for (int j = 1; j <= hall::rowSeatCount(r); ++j) {
            Seat p;
            // Example for row 1 at anchor (141, 475): seat 1 gets x0 = 125.5 and y0 = 459.5, and
            // seat 2 gets x0 = 141, so boxes of edge SeatSize touch side by side.
            p.x0 = float(double(x) - double(hall::SeatSize));
            p.y0 = float(anchor.y() - double(hall::SeatSize));
            p.row = r;
            p.number = hall::seatNumber(variant, r, j);
            // Every other character, because the letters of rowTypes sit at even indexes.
            p.type = types.mid(2 * (j - 1), 1);
            x = float(double(x) + double(hall::SeatSize));
            // Categories follow the rows: rows 1 to 5 are category 1, rows 6 to 10 category 2, and
            // rows 11 to 15 category 3. setCategoryPrices and the printed legend use the same
            // split.
            p.category = r <= 5 ? 1 : (r <= 10 ? 2 : 3);
            seats.append(p);
        }
    }
}

// Visits the rows in the order placeSeats filled them, so the k-th seat visited is table index k.
// A shorter table just leaves out the seats it lacks, and only Seat::number changes.
void renumberSeats(SeatTable &seats, int variant)
{
    int k = 0;
    for (int r = 1; r <= hall::RowCount; ++r) {
        for (int j = 1; j <= hall::rowSeatCount(r); ++j) {
            ++k;
            if (k < seats.size())
                seats[k].number = hall::seatNumber(variant, r, j);
        }
    }
}

// Tries AllChairs, then FewChairs, then BenchesOnly, and returns the first whose numbers equal the
// list when compared in seat order, with numbers[0] standing for seat 1.
int seatingOfNumbers(const QVector<qint32> &numbers)
{
    for (int variant : {hall::AllChairs, hall::FewChairs, hall::BenchesOnly}) {
        bool same = true;
        int k = 0;
        for (int r = 1; r <= hall::RowCount && same; ++r) {
            for (int j = 1; j <= hall::rowSeatCount(r) && same; ++j) {
                if (k < numbers.size())
                    same = numbers.at(k) == hall::seatNumber(variant, r, j);
                ++k;
            }
        }
        // k counts every seat of the hall. A list shorter or longer than 180 entries therefore
        // fails for every variant, even when all the entries it has match.
        if (same && k == numbers.size())
            return variant;
    }
    return -1;
}

// Index 0 is skipped. Seats whose category is not 1, 2 or 3 keep their price.
void setCategoryPrices(SeatTable &seats, int euro1, int euro2, int euro3)
{
    for (int i = 1; i < seats.size(); ++i) {
        switch (seats[i].category) {
        case 1: seats[i].price = float(euro1); break;
        case 2: seats[i].price = float(euro2); break;
        case 3: seats[i].price = float(euro3); break;
        default: break;
        }
    }
}
