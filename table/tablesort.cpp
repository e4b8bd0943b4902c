#include "tablesort.h"

#include "collation.h"

#include <algorithm>
#include <numeric>

QVector<int> sortedOrder(const QStringList &keys, const QCollator &collator)
{
    QVector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Comparing two names directly is cheaper than making a collation key
    // for each: a stable sort needs about n log n comparisons, while a key
    // costs as much as a dozen of them. Empty texts come first.
    std::stable_sort(order.begin(), order.end(), [&keys, &collator](int a, int b) {
        return compareNames(collator, keys.at(a), keys.at(b)) < 0;
    });
    return order;
}

void sortGridRows(QVector<QStringList> &rows, int column, const QCollator &collator)
{
    const int n = int(rows.size());
    if (n < 2 || column < 0)
        return;

    QStringList keys;
    keys.reserve(n);
    for (const QStringList &row : std::as_const(rows))
        keys.append(row.value(column));

    QVector<QStringList> sorted;
    sorted.reserve(n);
    for (int i : sortedOrder(keys, collator))
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}
