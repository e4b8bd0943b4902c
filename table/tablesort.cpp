#include "tablesort.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

void SortGrid(QVector<QStringList> &rows, int column, const QCollator &collator)
{
    const int n = int(rows.size());
    if (n < 2 || column < 0)
        return;

    // Collation keys are computed once per row; comparing keys is far
    // cheaper than collating the two texts at every comparison.
    std::vector<std::optional<QCollatorSortKey>> keys;
    keys.reserve(n);
    for (const QStringList &row : std::as_const(rows)) {
        const QString text = row.value(column);
        if (text.isEmpty())
            keys.emplace_back(std::nullopt);
        else
            keys.emplace_back(collator.sortKey(text));
    }

    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const auto &ka = keys[a];
        const auto &kb = keys[b];
        if (!ka || !kb)
            return !ka && kb; // empty before non-empty, two empties equal
        return ka->compare(*kb) < 0;
    });

    QVector<QStringList> sorted;
    sorted.reserve(n);
    for (int i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}
