// The "Tabelle" tab: building, sorting, export and column widths, driven
// through the real window.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testdata.h"

#include "visitortable.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

// Four visitors whose order differs for every column:
// by ID D A B C, by Name C B D A, by Ort B C A D, by Bemerkung A D C B,
// by Plätze B C D A.
void fillRegister(BookingState &state)
{
    state.visitors.append(person(7, QStringLiteral("Zeder"), QStringLiteral("Bärg"), QString()));      // A
    state.visitors.append(person(42, QStringLiteral("anna"), QString(), QStringLiteral("Loge")));      // B
    state.visitors.append(person(1234, QString(), QStringLiteral("Au"), QStringLiteral("b")));          // C
    state.visitors.append(person(3, QStringLiteral("Muster"), QStringLiteral("Dorf"), QStringLiteral("a"))); // D
    state.seats[9].visitorId = 7;     // row 2 seat 1
    state.seats[1].visitorId = 1234;  // row 1 seat 1
    state.seats[5].visitorId = 3;     // row 1 seat 5
}

// The text of the cell the grid shows at row r of the logical column.
QString cellText(const QTableView *grid, int r, int column)
{
    return grid->model()->index(r, column).data().toString();
}

int rowCount(const QTableView *grid)
{
    return grid->model()->rowCount();
}

QString header(const QTableView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

QStringList idColumn(const QTableView *grid)
{
    QStringList ids;
    for (int r = 0; r < rowCount(grid); ++r)
        ids << cellText(grid, r, ColNr);
    return ids;
}

// The events of a real double click: press, release, double click, release.
void doubleClick(QWidget *w, const QPoint &pos)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

class TstFormTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buildsCellsUnderTheirHeaders();
    void idColumnShowsNumber();
    void doubleClickSortsClickedColumn_data();
    void doubleClickSortsClickedColumn();
    void sortByNameWhereverItStands();
    void reselectingRestoresRegisterOrder();
    void reselectingKeepsPlaceInTable();
    void exportWritesVisibleOrder();
    void failedExportShowsError();
    void columnsFitOwnTexts_data();
    void columnsFitOwnTexts();
    void followsBookingsWhileShown();
    void catchesUpAfterChangesWhileHidden();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
};

void TstFormTable::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
}

void TstFormTable::cleanup()
{
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
    m_dir = nullptr;
}

void TstFormTable::buildsCellsUnderTheirHeaders()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    QTableView *grid = control<QTableView>(&w, "grid");
    QHeaderView *headerView = grid->horizontalHeader();
    // The operator drags "Name" to the front and "ID" to the end.
    headerView->moveSection(headerView->visualIndex(ColName), 0);
    headerView->moveSection(headerView->visualIndex(ColNr), 4);

    w.tabs->setCurrentIndex(2);
    QCOMPARE(rowCount(grid), 4);
    const QStringList headers = visitorTableHeaders();
    for (int c = 0; c < VisitorColumnCount; ++c)
        QCOMPARE(header(grid, c), headers[c]);
    QCOMPARE(header(grid, headerView->logicalIndex(0)), QStringLiteral("Name"));
    QCOMPARE(header(grid, headerView->logicalIndex(4)), QStringLiteral("ID"));

    const QStringList a{"007", "Zeder", "Bärg", "", " 2/ 1 "};
    const QStringList c{"234", "", "Au", "b", " 1/ 1 "};
    for (int col = 0; col < VisitorColumnCount; ++col) {
        QCOMPARE(cellText(grid, 0, col), a[col]);
        QCOMPARE(cellText(grid, 2, col), c[col]);
    }
    QCOMPARE(cellText(grid, 1, ColSeats), QString());

    // A rebuild rewrites every cell, also after a visitor left.
    f.setUp([&](BookingState &s) { s.visitors.remove(1); });
    f.setUp([&](BookingState &s) { s.seats[9].visitorId = 0; });
    f.setUp([&](BookingState &s) { s.seats[140].visitorId = 42; });
    f.setUp([&](BookingState &s) { s.seats[141].visitorId = 42; });
    w.tabs->setCurrentIndex(1);
    w.tabs->setCurrentIndex(2);
    QCOMPARE(rowCount(grid), 3);
    QCOMPARE(idColumn(grid), (QStringList{"042", "234", "003"}));
    QCOMPARE(cellText(grid, 0, ColName), QStringLiteral("anna"));
    QCOMPARE(cellText(grid, 0, ColSeats), QStringLiteral("12/ 7 12/ 8 "));
    QCOMPARE(cellText(grid, 2, ColOrt), QStringLiteral("Dorf"));
}

void TstFormTable::idColumnShowsNumber()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    w.tabs->setCurrentIndex(2);
    QTableView *grid = control<QTableView>(&w, "grid");
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(ColNr));
    QVERIFY(delegate);
    const QModelIndex item = grid->model()->index(0, ColNr);
    QCOMPARE(item.data().toString(), QStringLiteral("007"));
    QCOMPARE(delegate->displayText(item.data(Qt::DisplayRole), QLocale()), QStringLiteral("7"));
    QCOMPARE(delegate->displayText(grid->model()->index(2, ColNr).data(Qt::DisplayRole), QLocale()),
             QStringLiteral("234"));
    QVERIFY(item.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    QVERIFY(!(grid->model()->index(0, ColName).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight));
    // Other columns show their text as it is.
    QVERIFY(grid->itemDelegateForColumn(ColName) == nullptr);
    // No cell can be edited.
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TstFormTable::doubleClickSortsClickedColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("ids");
    const QStringList byColumn[] = {{"003", "007", "042", "234"},
                                    {"234", "042", "003", "007"},
                                    {"042", "234", "007", "003"},
                                    {"007", "003", "234", "042"},
                                    {"042", "234", "003", "007"}};
    const char *names[] = {"ID", "Name", "Ort", "Bemerkung", "Plätze"};
    for (int c = 0; c < VisitorColumnCount; ++c) {
        QTest::addRow("%s", names[c]) << c << false << byColumn[c];
        QTest::addRow("%s, columns moved", names[c]) << c << true << byColumn[c];
    }
}

void TstFormTable::doubleClickSortsClickedColumn()
{
    QFETCH(int, column);
    QFETCH(bool, moved);
    QFETCH(QStringList, ids);
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    QTableView *grid = control<QTableView>(&w, "grid");
    if (moved) {
        grid->horizontalHeader()->moveSection(4, 0); // "Plätze" first
        grid->horizontalHeader()->moveSection(3, 1); // then "Ort"
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs->setCurrentIndex(2);
    const QModelIndex index = grid->model()->index(1, column);
    grid->scrollTo(index);
    const QRect cell = grid->visualRect(index);
    QVERIFY(!cell.isEmpty());
    doubleClick(grid->viewport(), cell.center());
    QCOMPARE(idColumn(grid), ids);
    // Whole rows moved.
    for (int r = 0; r < rowCount(grid); ++r) {
        const QString id = cellText(grid, r, ColNr);
        if (id == QLatin1String("007"))
            QCOMPARE(cellText(grid, r, ColName), QStringLiteral("Zeder"));
        if (id == QLatin1String("003"))
            QCOMPARE(cellText(grid, r, ColSeats), QStringLiteral(" 1/ 5 "));
    }
    // The register itself keeps its order.
    QCOMPARE(f.state.visitors[1].id, 7);
    QCOMPARE(f.state.visitors[4].id, 3);
}

void TstFormTable::sortByNameWhereverItStands()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    QHeaderView *header = control<QTableView>(&w, "grid")->horizontalHeader();
    header->moveSection(header->visualIndex(ColName), 3);
    w.tabs->setCurrentIndex(2);
    QCOMPARE(header->logicalIndex(1), int(ColOrt));
    control<QAction>(&w, "sortByNameAction")->trigger();
    QCOMPARE(idColumn(control<QTableView>(&w, "grid")), (QStringList{"234", "042", "003", "007"}));
    QCOMPARE(control<QAction>(&w, "sortByNameAction")->text(), QStringLiteral("Namen sortieren"));
    QCOMPARE(control<QAction>(&w, "exportAction")->text(), QStringLiteral("Tabelle drucken"));

    // Before the first build an empty register sorts to an empty table.
    FormFixture g;
    control<QAction>(g.form, "sortByNameAction")->trigger();
    QCOMPARE(rowCount(control<QTableView>(g.form, "grid")), 0);
}

void TstFormTable::reselectingRestoresRegisterOrder()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    w.tabs->setCurrentIndex(2);
    w.table->sortGrid(ColName);
    QCOMPARE(idColumn(control<QTableView>(&w, "grid")).first(), QStringLiteral("234"));
    w.tabs->setCurrentIndex(0);
    w.tabs->setCurrentIndex(2);
    QCOMPARE(idColumn(control<QTableView>(&w, "grid")), (QStringList{"007", "042", "234", "003"}));
}

// Shown anew, the table keeps the cell the operator stood on and how far
// down it was scrolled.
void TstFormTable::reselectingKeepsPlaceInTable()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([](BookingState &s) {
        for (int i = 1; i <= 300; ++i)
            s.visitors.append(person(i, QStringLiteral("Gast %1").arg(i)));
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs->setCurrentIndex(2);
    QTableView *grid = control<QTableView>(&w, "grid");
    grid->setCurrentIndex(grid->model()->index(250, ColOrt));
    grid->scrollTo(grid->currentIndex());
    const int scrolled = grid->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    w.tabs->setCurrentIndex(0);
    w.tabs->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QCOMPARE(grid->currentIndex().row(), 250);
    QCOMPARE(grid->currentIndex().column(), int(ColOrt));
    QVERIFY(grid->selectionModel()->isSelected(grid->currentIndex()));
    QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
}

void TstFormTable::exportWritesVisibleOrder()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    QHeaderView *header = control<QTableView>(&w, "grid")->horizontalHeader();
    header->moveSection(header->visualIndex(ColNr), 4); // "ID" last
    w.tabs->setCurrentIndex(2);
    control<QAction>(&w, "exportAction")->trigger();
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.dialogs.infos, QStringList{QStringLiteral("Fertig Daten stehen in Datei Tabelle.txt")});

    // Name 6 wide, Ort 4, Bemerkung 4, Plätze 6, ID 3; each cell and a blank.
    const QByteArray a = QByteArray("Zeder  ") + "B\xE4rg " + "     " + " 2/ 1  " + "007 " + "\r\n";
    const QByteArray b = QByteArray("anna   ") + "     " + "Loge " + "       " + "042 " + "\r\n";
    const QByteArray c = QByteArray("       ") + "Au   " + "b    " + " 1/ 1  " + "234 " + "\r\n";
    const QByteArray d = QByteArray("Muster ") + "Dorf " + "a    " + " 1/ 5  " + "003 " + "\r\n";
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("Tabelle.txt"));
    QCOMPARE(fileBytes(file), a + b + c + d);

    // A sorted table is written as it stands; the second export replaces the first.
    w.table->sortGrid(ColName);
    w.table->exportTable();
    QCOMPARE(fileBytes(file), c + b + d + a);
    QCOMPARE(f.dialogs.infos.size(), 2);
}

void TstFormTable::failedExportShowsError()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    w.tabs->setCurrentIndex(2);
    QVERIFY(QDir::current().mkdir(QStringLiteral("Tabelle.txt")));
    control<QAction>(&w, "exportAction")->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Dateizugriff verweigert.")});
    QVERIFY(f.dialogs.infos.isEmpty());
    QVERIFY(QFileInfo(QStringLiteral("Tabelle.txt")).isDir());
}

void TstFormTable::columnsFitOwnTexts_data()
{
    QTest::addColumn<bool>("visitors");
    QTest::newRow("long name") << true;
    QTest::newRow("no visitors") << false;
}

void TstFormTable::columnsFitOwnTexts()
{
    QFETCH(bool, visitors);
    FormFixture f;
    TFormMain &w = *f.form;
    if (visitors) {
        f.setUp([&](BookingState &s) {
            fillRegister(s);
            s.visitors.append(person(5, QStringLiteral("Maximiliane von Hohenzollern-Sigmaringen"),
                                     QStringLiteral("Ulm"), QStringLiteral("x")));
        });
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs->setCurrentIndex(2);
    QTableView *grid = control<QTableView>(&w, "grid");
    QHeaderView *headerView = grid->horizontalHeader();
    const QFontMetrics cells(grid->font());
    const QFontMetrics heads(headerView->font());
    for (int c = 0; c < VisitorColumnCount; ++c) {
        const int width = grid->columnWidth(c);
        const QString head = header(grid, c);
        QVERIFY2(width >= heads.horizontalAdvance(head), qPrintable(head));
        // The header's own size hint holds its text with the style's margins.
        QVERIFY2(width >= headerView->sectionSizeHint(c), qPrintable(head));
        for (int r = 0; r < rowCount(grid); ++r)
            QVERIFY2(width > cells.horizontalAdvance(cellText(grid, r, c)), qPrintable(head));
    }
    if (visitors) {
        // The long name widens its own column only.
        const int nameWidth = cells.horizontalAdvance(f.state.visitors.last().name);
        QVERIFY(grid->columnWidth(ColName) > nameWidth);
        for (int c : {ColOrt, ColBem, ColSeats})
            QVERIFY(grid->columnWidth(c) < nameWidth);
    }
}

// While the table is shown, a seat change (here undone and redone, as the
// keys do it on this tab) changes the seat text of its visitor's row in
// place, sorted or not, and its column's width; a change of a visitor shows
// the list anew in its own order.
void TstFormTable::followsBookingsWhileShown()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    f.model.setCurrent(2); // "anna", 042
    f.model.clickSeat(140, Qt::RightButton, ConcertDocument::ReserveMode);
    f.model.clickSeat(141, Qt::RightButton, ConcertDocument::ReserveMode);
    f.model.clickSeat(142, Qt::RightButton, ConcertDocument::ReserveMode);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs->setCurrentIndex(2);
    QTableView *grid = control<QTableView>(&w, "grid");
    w.table->sortGrid(ColName);
    const QStringList byName{"234", "042", "003", "007"};
    QCOMPARE(idColumn(grid), byName);
    QCOMPARE(cellText(grid, 1, ColSeats), QStringLiteral("12/ 7 12/ 8 12/ 9 "));
    const int wide = grid->columnWidth(ColSeats);
    const int nameWidth = grid->columnWidth(ColName);

    QUndoStack *steps = f.model.undoStack();
    steps->undo();
    steps->undo();
    QCOMPARE(w.tabs->currentIndex(), 2);
    QCOMPARE(idColumn(grid), byName);
    QCOMPARE(cellText(grid, 1, ColSeats), QStringLiteral("12/ 7 "));
    QCOMPARE(cellText(grid, 3, ColSeats), QStringLiteral(" 2/ 1 "));
    QVERIFY(grid->columnWidth(ColSeats) < wide);
    QCOMPARE(grid->columnWidth(ColName), nameWidth);
    steps->redo();
    QCOMPARE(cellText(grid, 1, ColSeats), QStringLiteral("12/ 7 12/ 8 "));

    // The name of "anna" is changed and the change undone.
    w.tabs->setCurrentIndex(1);
    f.model.setName(QStringLiteral("Anna-Lena Zuckermann-Oberhausen"));
    w.tabs->setCurrentIndex(2);
    w.table->sortGrid(ColName);
    steps->undo();
    // Only that row changed: the view keeps its order by name.
    QCOMPARE(idColumn(grid), byName);
    QCOMPARE(cellText(grid, 1, ColName), QStringLiteral("anna"));
    QVERIFY(grid->columnWidth(ColName) < QFontMetrics(grid->font()).horizontalAdvance(
                                             QStringLiteral("Anna-Lena Zuckermann-Oberhausen")));
}

// Changes made while another tab is shown reach the table when it is shown
// again, and an export through the tab's menu meanwhile writes them too.
void TstFormTable::catchesUpAfterChangesWhileHidden()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.setUp([&](BookingState &s) { fillRegister(s); });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs->setCurrentIndex(2);
    QTableView *grid = control<QTableView>(&w, "grid");
    QCOMPARE(cellText(grid, 1, ColSeats), QString());

    w.tabs->setCurrentIndex(1);
    f.model.setCurrent(2);
    f.model.clickSeat(140, Qt::RightButton, ConcertDocument::ReserveMode);
    QVERIFY(w.table->exportTable());
    QVERIFY(fileBytes(QStringLiteral("Tabelle.txt")).contains("042 anna        Loge 12/ 7  \r\n"));

    f.model.clickSeat(141, Qt::RightButton, ConcertDocument::ReserveMode);
    f.model.deleteVisitor(4);
    w.tabs->setCurrentIndex(2);
    QCOMPARE(idColumn(grid), (QStringList{"007", "042", "234"}));
    QCOMPARE(cellText(grid, 1, ColSeats), QStringLiteral("12/ 7 12/ 8 "));
}

QTEST_MAIN(TstFormTable)
#include "tst_form_table.moc"
