#pragma once

#include "collation.h"

#include <QCollator>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <numeric>

// The plain sort of a grid of texts the table's sorted view is checked
// against: empty texts first, the rest by the collator, rows with equal
// texts in their order before.

// The row indices of keys in their sorted order.
inline QVector<int> sortedOrder(const QStringList &keys, const QCollator &collator)
{
    QVector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, &collator](int a, int b) {
        return compareNames(collator, keys.at(a), keys.at(b)) < 0;
    });
    return order;
}

// The rows sorted by the texts of one column; whole rows move. A column a
// row does not have reads as empty.
inline void sortGridRows(QVector<QStringList> &rows, int column, const QCollator &collator)
{
    if (rows.size() < 2 || column < 0)
        return;
    QStringList keys;
    for (const QStringList &row : std::as_const(rows))
        keys.append(row.value(column));
    QVector<QStringList> sorted;
    for (int i : sortedOrder(keys, collator))
        sorted.append(rows.at(i));
    rows = sorted;
}
