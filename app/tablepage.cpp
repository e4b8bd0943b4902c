#include "tablepage.h"

#include "collation.h"
#include "columnwidths.h"
#include "fieldvalidator.h"
#include "fileerrors.h"
#include "tableexport.h"
#include "tablesort.h"
#include "userdialogs.h"
#include "visitortable.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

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
// own stable sort can move the rows (see sortGridRows).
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

TablePage::TablePage(ConcertDocument &model, UserDialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_dialogs(dialogs)
{
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    grid = new QTableWidget(100, 5, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort"),
                                     QStringLiteral("Bemerkung"), QStringLiteral("Plätze")});
    grid->setColumnWidth(0, 34);
    grid->setColumnWidth(1, 127);
    grid->setColumnWidth(2, 87);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(true);
    grid->setShowGrid(true);
    grid->setAlternatingRowColors(false);
    grid->verticalHeader()->setVisible(false);
    pageLayout->addWidget(grid);

    menu = new QMenu(this);
    sortByNameAction = menu->addAction(QStringLiteral("Namen sortieren"));
    exportAction = menu->addAction(QStringLiteral("Tabelle drucken"));
    printSeatPlanAction = menu->addAction(QStringLiteral("Sitzplan drucken"));
    printDoorListAction = menu->addAction(QStringLiteral("Einlassliste drucken"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { menu->popup(mapToGlobal(pos)); });

    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) { sortGrid(column); });
    connect(sortByNameAction, &QAction::triggered, this, [this] { sortGrid(ColName); });
    connect(exportAction, &QAction::triggered, this, &TablePage::exportTable);
    connect(&m_model, &ConcertDocument::changed, this, [this] {
        if (isVisible())
            rebuild();
    });
}

void TablePage::rebuild()
{
    // Cells are written by their logical column, so each value stays under
    // its own header wherever the operator has dragged the column.
    const QVector<QStringList> rows = visitorTableRows(m_model.visitors(), m_model.seats());
    setGridRows(grid, rows);
    const QFontMetrics fm(grid->font());
    const QVector<int> widths = fittedColumnWidths(
        rows, visitorTableHeaders(), [&fm](const QString &t) { return fm.horizontalAdvance(t); }, 12);
    for (int c = 0; c < widths.size() && c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, widths[c]);
    // Rows as high as one line of text, so a screenful shows many visitors.
    QHeaderView *rowHeader = grid->verticalHeader();
    const int rowHeight = fm.height() + 6;
    rowHeader->setMinimumSectionSize(rowHeight);
    rowHeader->setDefaultSectionSize(rowHeight);
}

void TablePage::sortGrid(int column)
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

bool TablePage::exportTable()
{
    QVector<int> order;
    const QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < grid->columnCount(); ++v)
        order.append(header->logicalIndex(v));
    const QVector<QStringList> rows = gridRows(grid);
    if (!confirmLosingCharacters(this, m_dialogs, unencodableInTable(rows, order)))
        return false;
    QString error;
    if (!writeTable(tableFileName(), rows, order, &error)) {
        m_dialogs.error(this, fileerrors::withFullStop(error));
        return false;
    }
    m_dialogs.information(this, tableDoneMessage());
    return true;
}
