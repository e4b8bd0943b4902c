#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QVector>

class VisitorTableModel;

// The visitor table in the order the operator last chose, the visitors'
// own order untouched: sorted ascending by one column's texts the way
// sortedOrder does it (the collator, empty texts first, rows with equal
// texts in the order shown before), or the visitors' own order. The order
// is taken when asked for and kept while texts change. A reset of the
// table keeps sorting by the column chosen; showOwnOrder() first if the
// visitors' own order should come back instead.
class VisitorTableSort : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit VisitorTableSort(const QCollator &collator, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;

    // Orders the rows by the texts of the logical column; a column outside
    // the table changes nothing.
    void sortByColumn(int column);
    // Back to the visitors' own order.
    void showOwnOrder();
    // The source rows in the order shown.
    QVector<int> sourceRows() const;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QCollator m_collator;
    const VisitorTableModel *m_table = nullptr; // the source, if it is one, for its kept texts
};
