#include "visitortablesort.h"

#include "collation.h"
#include "visitortablemodel.h"

VisitorTableSort::VisitorTableSort(const QCollator &collator, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_collator(collator)
{
    // A row whose text changes stays where it is until the next sort.
    setDynamicSortFilter(false);
}

void VisitorTableSort::setSourceModel(QAbstractItemModel *model)
{
    m_table = qobject_cast<const VisitorTableModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

void VisitorTableSort::sortByColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    sort(column, Qt::AscendingOrder);
}

void VisitorTableSort::showOwnOrder()
{
    if (sortColumn() >= 0)
        sort(-1, Qt::AscendingOrder);
}

QVector<int> VisitorTableSort::sourceRows() const
{
    QVector<int> rows;
    const int n = rowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r)
        rows.append(mapToSource(index(r, 0)).row());
    return rows;
}

bool VisitorTableSort::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The table's kept texts spare a QVariant for each of the n log n
    // comparisons.
    if (m_table)
        return compareNames(m_collator, m_table->text(left.row(), left.column()),
                            m_table->text(right.row(), right.column()))
                < 0;
    return compareNames(m_collator, left.data().toString(), right.data().toString()) < 0;
}
