#include "tablepage.h"

#include "collation.h"
#include "columnwidths.h"
#include "fieldvalidator.h"
#include "fileerrors.h"
#include "tableexport.h"
#include "textwidths.h"
#include "userdialogs.h"
#include "visitortable.h"
#include "visitortablemodel.h"
#include "visitortablesort.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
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

constexpr unsigned AllColumns = (1u << VisitorColumnCount) - 1;

} // namespace

TablePage::TablePage(const ConcertDocument &model, UserDialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_dialogs(dialogs)
{
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    m_table = new VisitorTableModel([&model]() -> const VisitorList & { return model.visitors(); },
                                    [&model]() -> const SeatTable & { return model.seats(); }, this);
    m_order = new VisitorTableSort(userCollator(), this);
    m_order->setSourceModel(m_table);

    grid = new QTableView(this);
    grid->setModel(m_order);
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
    grid->setItemDelegateForColumn(ColNr, new IdColumnDelegate(grid));
    pageLayout->addWidget(grid);

    menu = new QMenu(this);
    sortByNameAction = menu->addAction(QStringLiteral("Namen sortieren"));
    exportAction = menu->addAction(QStringLiteral("Tabelle drucken"));
    printSeatPlanAction = menu->addAction(QStringLiteral("Sitzplan drucken"));
    printDoorListAction = menu->addAction(QStringLiteral("Einlassliste drucken"));
    printAccountAction = menu->addAction(QStringLiteral("Abrechnung drucken"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { menu->popup(mapToGlobal(pos)); });

    // A click on a row makes its visitor current; a double click sorts.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const int row = m_order->mapToSource(index).row();
        if (row >= 0)
            emit visitorChosen(m_table->visitorIndexOfRow(row));
    });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { sortGrid(index.column()); });
    connect(sortByNameAction, &QAction::triggered, this, [this] { sortGrid(ColName); });
    connect(exportAction, &QAction::triggered, this, &TablePage::exportTable);
    connect(printSeatPlanAction, &QAction::triggered, this, &TablePage::seatPlanPrintRequested);
    connect(printDoorListAction, &QAction::triggered, this, &TablePage::doorListPrintRequested);
    connect(printAccountAction, &QAction::triggered, this, &TablePage::accountPrintRequested);
    // The controls are found by these names (the window's tests drive them).
    grid->setObjectName(QStringLiteral("grid"));
    menu->setObjectName(QStringLiteral("tableMenu"));
    sortByNameAction->setObjectName(QStringLiteral("sortByNameAction"));
    exportAction->setObjectName(QStringLiteral("exportAction"));
    printSeatPlanAction->setObjectName(QStringLiteral("printSeatPlanAction"));
    printDoorListAction->setObjectName(QStringLiteral("printDoorListAction"));
    printAccountAction->setObjectName(QStringLiteral("printAccountAction"));
    // Texts that changed may widen or narrow their columns.
    connect(m_table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
                    m_unfitted |= 1u << c;
            });
    connect(&m_model, &ConcertDocument::changed, this, &TablePage::followBookings);
}

// The one place where a change of the bookings becomes a change of the
// table. Hidden, the grid only notes that it is behind; shown, a change of
// the list or of visitors' texts shows everything anew, and a change of
// seats the rows whose seat text differs.
void TablePage::followBookings(const DocumentChange &change)
{
    if (!(change.what & (DocumentChange::Visitors | DocumentChange::VisitorList | DocumentChange::Seats)))
        return;
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    if (change.has(DocumentChange::VisitorList) || (change.has(DocumentChange::Visitors) && change.visitors.isEmpty())) {
        rebuild();
        return;
    }
    if (change.has(DocumentChange::Visitors))
        m_table->visitorsEdited(change.visitors);
    if (change.has(DocumentChange::Seats))
        m_table->seatsChanged();
    fitColumns(m_unfitted);
}

void TablePage::popupMenu(const QPoint &globalPos)
{
    menu->popup(globalPos);
}

void TablePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown with its window rather than by choosing its tab, the grid gets
    // no rebuild from the window; it catches up once the showing is done
    // (a tab switch has rebuilt it by then, and nothing is left to do).
    if (m_stale)
        QMetaObject::invokeMethod(this, &TablePage::catchUp, Qt::QueuedConnection);
}

void TablePage::catchUp()
{
    if (m_stale)
        rebuild();
}

void TablePage::rebuild()
{
    // The cell the operator stood on and the scrolled place stay, as they
    // did when the cells were rewritten in place.
    const QModelIndex current = grid->currentIndex();
    const bool selected = current.isValid() && grid->selectionModel()->isSelected(current);
    const int scrolled = grid->verticalScrollBar()->value();

    m_order->showOwnOrder();
    m_table->refreshAll();
    m_stale = false;
    fitColumns(AllColumns);
    // Rows as high as one line of text, so a screenful shows many visitors.
    QHeaderView *rowHeader = grid->verticalHeader();
    const int rowHeight = QFontMetrics(grid->font()).height() + 6;
    rowHeader->setMinimumSectionSize(rowHeight);
    rowHeader->setDefaultSectionSize(rowHeight);

    if (current.isValid() && m_order->rowCount() > 0) {
        const QModelIndex again = m_order->index(std::min(current.row(), m_order->rowCount() - 1), current.column());
        grid->selectionModel()->setCurrentIndex(again, selected ? QItemSelectionModel::ClearAndSelect
                                                                : QItemSelectionModel::NoUpdate);
    }
    grid->verticalScrollBar()->setValue(scrolled);
}

void TablePage::fitColumns(unsigned columns)
{
    m_unfitted &= ~columns;
    if (!columns)
        return;
    // Each column as wide as its widest text or its header, whichever is
    // wider, so no column is cut and none is widened by its neighbours.
    TextWidths widths(grid->font());
    const auto width = [&widths](const QString &text) { return widths(text); };
    const QStringList headers = visitorTableHeaders();
    for (int c = 0; c < VisitorColumnCount; ++c) {
        if (!(columns & (1u << c)))
            continue;
        const auto eachText = [this, c](const TextVisitor &visit) { m_table->visitColumnTexts(c, visit); };
        grid->setColumnWidth(c, fittedColumnWidth(eachText, headers.at(c), width, 12));
    }
}

void TablePage::sortGrid(int column)
{
    catchUp();
    m_order->sortByColumn(column);
}

bool TablePage::exportTable()
{
    catchUp();
    QVector<int> order;
    const QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        order.append(header->logicalIndex(v));
    QVector<QStringList> rows;
    const QVector<int> shown = m_order->sourceRows();
    rows.reserve(shown.size());
    for (const int r : shown)
        rows.append(m_table->rowTexts(r));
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
