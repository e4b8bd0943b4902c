/*
 * Reads and sets the prices of one seat category across a SeatTable, skipping index 0 and
 * comparing every price as whole cents from price::toCents.
 */
#include "categoryprices.h"

#include "price.h"

#include <QMap>

namespace categoryprice {

int ownPriceCount(const SeatTable &seats, int category, double previous)
{
    const qint64 prev = price::toCents(previous);
    int n = 0;
    for (qsizetype i = 1; i < seats.size(); ++i)
        n += seats[i].category == category && price::toCents(seats[i].price) != prev;
    return n;
}

int apply(SeatTable &seats, int category, double euro, double previous, Scope scope)
{
    const qint64 prev = price::toCents(previous);
    const qint64 cents = price::toCents(euro);
    const float stored = float(price::fromCents(cents));
    int changed = 0;
    for (qsizetype i = 1; i < seats.size(); ++i) {
        Seat &s = seats[i];
        if (s.category != category)
            continue;
        const qint64 own = price::toCents(s.price);
        if (scope == SeatsAtPrevious && own != prev)
            continue;
        // Every seat in scope gets the stored value, even one already at that price, but only
        // seats whose cents change are counted. Under AllSeats, moving to 12.00 rewrites a seat at
        // 12.00 without counting it.
        changed += own != cents;
        s.price = stored;
    }
    return changed;
}

std::optional<double> mostCommon(const SeatTable &seats, int category)
{
    // Ordered by price, so the first of the largest counts is the lowest.
    QMap<qint64, int> counts;
    for (qsizetype i = 1; i < seats.size(); ++i) {
        if (seats[i].category == category)
            ++counts[price::toCents(seats[i].price)];
    }
    std::optional<double> best;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Keys run upward and only a strictly larger count wins, so with 5 seats at 10.00 and 5 at
        // 12.00 the result is 10.00.
        if (it.value() > bestCount) {
            bestCount = it.value();
            best = price::fromCents(it.key());
        }
    }
    return best;
}

} // namespace categoryprice
