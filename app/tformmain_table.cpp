// The visitor table: building, sorting and writing it to "Tabelle.txt".
#include "tformmain.h"

#include "collation.h"
#include "columnwidths.h"
#include "tableexport.h"
#include "tablesort.h"
#include "visitortable.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// The number column shows "007" as 7; the cell text keeps its three digits.
class IdColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        bool ok = false;
        const int n = value.toString().toInt(&ok);
        return ok ? QString::number(n) : value.toString();
    }
};

// A cell that knows the place of its row in the next sort, so the grid's
// own stable sort can move the rows (see SortGrid).
class GridItem : public QTableWidgetItem
{
public:
    static constexpr int Type = QTableWidgetItem::UserType;
    GridItem()
        : QTableWidgetItem(Type)
    {
    }
    int place = 0;
    bool operator<(const QTableWidgetItem &other) const override
    {
        if (other.type() == Type)
            return place < static_cast<const GridItem &>(other).place;
        return QTableWidgetItem::operator<(other);
    }
};

QVector<QStringList> gridRows(const QTableWidget *grid)
{
    QVector<QStringList> rows;
    rows.reserve(grid->rowCount());
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item = grid->item(r, c);
            row.append(item ? item->text() : QString());
        }
        rows.append(row);
    }
    return rows;
}

void setGridRows(QTableWidget *grid, const QVector<QStringList> &rows)
{
    grid->setUpdatesEnabled(false);
    grid->setRowCount(int(rows.size()));
    if (!grid->itemDelegateForColumn(ColNr))
        grid->setItemDelegateForColumn(ColNr, new IdColumnDelegate(grid));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem *item = grid->item(r, c);
            if (!item) {
                item = new GridItem;
                if (c == ColNr)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(r, c, item);
            }
            item->setText(rows[r].value(c));
        }
    }
    grid->setUpdatesEnabled(true);
}

} // namespace

void TFormMain::MachTabelle()
{
    // Cells are written by their logical column, so each value stays under
    // its own header wherever the operator has dragged the column.
    const QVector<QStringList> rows = ::MachTabelle(m_state.Persons, m_state.Seats);
    setGridRows(StringGrid1, rows);
    const QFontMetrics fm(StringGrid1->font());
    const QVector<int> widths = fittedColumnWidths(
        rows, visitorTableHeaders(), [&fm](const QString &t) { return fm.horizontalAdvance(t); }, 12);
    for (int c = 0; c < widths.size() && c < StringGrid1->columnCount(); ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    // Rows as high as one line of text, so a screenful shows many visitors.
    QHeaderView *rowHeader = StringGrid1->verticalHeader();
    const int rowHeight = fm.height() + 6;
    rowHeader->setMinimumSectionSize(rowHeight);
    rowHeader->setDefaultSectionSize(rowHeight);
}

void TFormMain::SortGrid(QTableWidget *grid, int column)
{
    const int n = grid->rowCount();
    if (n < 2 || column < 0 || column >= grid->columnCount())
        return;
    QStringList keys;
    keys.reserve(n);
    for (int r = 0; r < n; ++r) {
        const QTableWidgetItem *item = grid->item(r, column);
        keys.append(item ? item->text() : QString());
    }
    const QVector<int> order = sortedOrder(keys, userCollator());
    // Each cell of the column is told its row's new place; the grid then
    // moves whole rows in one step instead of every cell being rewritten.
    for (int place = 0; place < n; ++place) {
        const int r = order.at(place);
        QTableWidgetItem *item = grid->item(r, column);
        if (!item || item->type() != GridItem::Type) {
            item = new GridItem;
            item->setText(keys.at(r));
            grid->setItem(r, column, item);
        }
        static_cast<GridItem *>(item)->place = place;
    }
    grid->sortItems(column, Qt::AscendingOrder);
}

void TFormMain::StringGrid1CellDblClick(int column, int)
{
    SortGrid(StringGrid1, column);
}

void TFormMain::SortNameClick()
{
    SortGrid(StringGrid1, ColName);
}

void TFormMain::DruckListeClick()
{
    DruckTabelle();
}

bool TFormMain::DruckTabelle()
{
    QVector<int> order;
    const QHeaderView *header = StringGrid1->horizontalHeader();
    for (int v = 0; v < StringGrid1->columnCount(); ++v)
        order.append(header->logicalIndex(v));
    QString error;
    if (!::DruckTabelle(tableFileName(), gridRows(StringGrid1), order, &error)) {
        showError(error);
        return false;
    }
    m_dialogs->information(this, tableDoneMessage());
    return true;
}
