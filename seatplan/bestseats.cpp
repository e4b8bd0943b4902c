#include "bestseats.h"

#include "halllayout.h"

#include <QMap>

#include <cmath>

namespace bestseats {
namespace {

// Float rounding in a table never opens an aisle; a tenth of a unit is far
// below anything the plan shows.
constexpr double Slack = 0.1;

struct Extent
{
    double left = 0;
    double right = 0;
    double middle() const { return (left + right) / 2; }
};

bool usable(const Seat &s, int category)
{
    return s.row >= 1 && s.number != 0 && s.visitorId == 0 && (category == 0 || s.category == category);
}

bool besideEachOther(const Seat &left, const Seat &right)
{
    const double step = double(right.x0) - double(left.x0);
    return left.row == right.row && step > 0 && step <= double(hall::SeatSize) + Slack;
}

} // namespace

QVector<int> find(const SeatTable &seats, int n, int category)
{
    if (n <= 0)
        return {};

    // Every seat of a row sets its extent, whether offered, booked or not:
    // the middle is where the stage is seen best, not where the free seats are.
    QMap<int, Extent> rows;
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &s = seats.at(i);
        const double left = double(s.x0);
        const double right = left + double(hall::SeatSize);
        auto it = rows.find(s.row);
        if (it == rows.end()) {
            rows.insert(s.row, Extent{left, right});
        } else {
            it->left = qMin(it->left, left);
            it->right = qMax(it->right, right);
        }
    }

    int bestRow = 0;
    int bestFirst = 0;
    double bestOff = 0;
    int runStart = 0; // first seat of the run of usable seats that ends at i
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &s = seats.at(i);
        if (!usable(s, category)) {
            runStart = 0;
            continue;
        }
        if (runStart == 0 || !besideEachOther(seats.at(i - 1), s))
            runStart = i;
        if (i - runStart + 1 < n)
            continue;
        // The n seats ending at i are together; a row further back never wins.
        const int first = i - n + 1;
        if (bestRow != 0 && s.row > bestRow)
            continue;
        const double centre = (double(seats.at(first).x0) + double(s.x0) + double(hall::SeatSize)) / 2;
        const double off = std::abs(centre - rows.value(s.row).middle());
        const bool better = bestRow == 0 || s.row < bestRow || off < bestOff - Slack / 2
                            || (off <= bestOff + Slack / 2 && seats.at(first).x0 < seats.at(bestFirst).x0);
        if (better) {
            bestRow = s.row;
            bestFirst = first;
            bestOff = off;
        }
    }

    QVector<int> out;
    if (bestRow != 0) {
        for (int i = bestFirst; i < bestFirst + n; ++i)
            out.append(i);
    }
    return out;
}

} // namespace bestseats
