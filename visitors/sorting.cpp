#include "sorting.h"

#include <QCollatorSortKey>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Sorts order[lo..hi] (positions into the visitor list) by the keys.
// less(a, b) compares the keys of the visitors a and b. The ranges of one
// partition are disjoint, so taking the smaller one first by recursion and
// the larger one by looping gives the same order with a shallow stack.
template <typename Less>
void quickSort(std::vector<int> &order, int lo, int hi, const Less &less)
{
    while (lo < hi) {
        int i = lo;
        int j = hi;
        const int pivot = order[size_t((lo + hi) / 2)];
        while (i <= j) {
            while (less(order[size_t(i)], pivot))
                ++i;
            while (less(pivot, order[size_t(j)]))
                --j;
            if (i <= j) {
                std::swap(order[size_t(i)], order[size_t(j)]);
                ++i;
                --j;
            }
        }
        // Left range lo..j (if j > lo), right range i..hi (if i < hi).
        if (j - lo < hi - i) {
            if (j > lo)
                quickSort(order, lo, j, less);
            lo = i;
        } else {
            if (i < hi)
                quickSort(order, i, hi, less);
            hi = j;
        }
    }
}

template <typename Less>
void sortVisitors(VisitorList &visitors, int *follow, const Less &less)
{
    const int last = int(visitors.size()) - 1;
    if (last < 1)
        return;
    std::vector<int> order(size_t(last) + 1);
    for (int k = 0; k <= last; ++k)
        order[size_t(k)] = k;
    quickSort(order, 1, last, less);

    VisitorList sorted;
    sorted.reserve(visitors.size());
    int followed = -1;
    for (int k = 0; k <= last; ++k) {
        const int from = order[size_t(k)];
        if (follow && from == *follow)
            followed = k;
        sorted.append(std::move(visitors[from]));
    }
    visitors = std::move(sorted);
    if (follow && *follow >= 1 && followed >= 0)
        *follow = followed;
}

} // namespace

void sortVisitorsByName(VisitorList &visitors, const QCollator &collator, int *follow)
{
    // One collation key per name makes each comparison cheap; an empty name
    // has none and is smaller than every other.
    std::vector<std::optional<QCollatorSortKey>> keys;
    keys.reserve(size_t(visitors.size()));
    for (const Visitor &p : visitors) {
        if (p.name.isEmpty())
            keys.emplace_back(std::nullopt);
        else
            keys.emplace_back(collator.sortKey(p.name));
    }
    sortVisitors(visitors, follow, [&keys](int a, int b) {
        const auto &ka = keys[size_t(a)];
        const auto &kb = keys[size_t(b)];
        if (!kb)
            return false;
        if (!ka)
            return true;
        return ka->compare(*kb) < 0;
    });
}

void sortVisitorsById(VisitorList &visitors, int *follow)
{
    std::vector<qint32> ids;
    ids.reserve(size_t(visitors.size()));
    for (const Visitor &p : visitors)
        ids.push_back(p.id);
    sortVisitors(visitors, follow,
                 [&ids](int a, int b) { return ids[size_t(a)] < ids[size_t(b)]; });
}

QVector<int> ticketOrder(const VisitorList &visitors, const QCollator &collator)
{
    VisitorList byName = visitors;
    for (int i = 0; i < byName.size(); ++i)
        byName[i].id = i; // carries the index through the sort, which compares names only
    sortVisitorsByName(byName, collator);
    QVector<int> order;
    for (int i = 1; i < byName.size(); ++i)
        order.append(byName.at(i).id);
    return order;
}
