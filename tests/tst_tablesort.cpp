// The order the table's view shows its rows in after a click on a column's
// header: empty texts first, the rest as German readers sort them, rows
// with equal texts as shown before, whole rows moving.
#include "collation.h"
#include "halllayout.h"
#include "testdata.h"
#include "visitortable.h"
#include "visitortablemodel.h"
#include "visitortablesort.h"

#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>

namespace {

// The plain exchange sort the table sort must agree with: every pair of rows
// is compared and exchanged when out of order.
void exchangeSort(QVector<QStringList> &rows, int column, const QCollator &collator)
{
    for (int i = 0; i + 1 < rows.size(); ++i) {
        for (int j = i + 1; j < rows.size(); ++j) {
            if (compareNames(collator, rows[i].value(column), rows[j].value(column)) > 0)
                std::swap(rows[i], rows[j]);
        }
    }
}

QStringList column(const QVector<QStringList> &rows, int c)
{
    QStringList texts;
    for (const QStringList &row : rows)
        texts.append(row.value(c));
    return texts;
}

QVector<QStringList> sortedRows(QVector<QStringList> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A grid of texts as an item model, for the view to sort.
struct Grid
{
    QStandardItemModel model;
    VisitorTableSort view{germanCollator()};

    explicit Grid(const QVector<QStringList> &rows)
    {
        for (const QStringList &row : rows) {
            QList<QStandardItem *> items;
            for (const QString &text : row)
                items.append(new QStandardItem(text));
            model.appendRow(items);
        }
        view.setSourceModel(&model);
    }
};

// Every row as a model hands it to a view, in the model's row order.
QVector<QStringList> shownRows(const QAbstractItemModel &model)
{
    QVector<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row.append(model.index(r, c).data().toString());
        rows.append(row);
    }
    return rows;
}

// Each column has empty cells and texts whose order differs from their
// code-point order (umlauts, lower case before upper case).
const QVector<QStringList> kRows = {
    { "123", "Zorn", "Ulm", "", " 1/ 1 " },
    { "007", "", "Bonn", "Loge", "" },
    { "042", "Ärger", "", "rollstuhl", "12/ 7 12/ 8 " },
    { "", "adler", "Öhringen", "Rollstuhl", " 2/ 1 " },
    { "008", "Bauer", "Aachen", "", "" },
};

} // namespace

class TstTableSort : public QObject
{
    Q_OBJECT

private slots:
    void sortByColumn_data();
    void sortByColumn();
    void nothingToSort_data();
    void nothingToSort();
    void agreesWithExchangeSort_data();
    void agreesWithExchangeSort();
    void ownOrderRestoresRegisterOrder();
};

void TstTableSort::sortByColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("empties"); // numbers of the rows with an empty key, any order
    QTest::addColumn<QStringList>("rest");    // numbers of the other rows, in order
    QTest::newRow("ID") << int(ColNr) << QStringList{ "" } << QStringList{ "007", "008", "042", "123" };
    QTest::newRow("Name") << int(ColName) << QStringList{ "007" }
                          << QStringList{ "", "042", "008", "123" };
    QTest::newRow("Ort") << int(ColOrt) << QStringList{ "042" } << QStringList{ "008", "007", "", "123" };
    QTest::newRow("Bemerkung") << int(ColBem) << QStringList{ "123", "008" }
                               << QStringList{ "007", "042", "" };
    QTest::newRow("Plätze") << int(ColSeats) << QStringList{ "007", "008" }
                            << QStringList{ "123", "", "042" };
}

void TstTableSort::sortByColumn()
{
    QFETCH(int, col);
    QFETCH(QStringList, empties);
    QFETCH(QStringList, rest);

    Grid grid(kRows);
    grid.view.sortByColumn(col);
    const QVector<QStringList> rows = shownRows(grid.view);

    // Whole rows move: the same rows, only in another order.
    QCOMPARE(sortedRows(rows), sortedRows(kRows));
    const QStringList numbers = column(rows, ColNr);
    QStringList leading = numbers.mid(0, empties.size());
    leading.sort();
    empties.sort();
    QCOMPARE(leading, empties);
    QCOMPARE(numbers.mid(empties.size()), rest);
    for (int i = 0; i < empties.size(); ++i)
        QVERIFY(rows.at(i).at(col).isEmpty());
}

void TstTableSort::nothingToSort_data()
{
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<int>("col");
    QTest::newRow("no rows") << QVector<QStringList>{} << 1;
    QTest::newRow("one row") << QVector<QStringList>{ kRows.at(0) } << 1;
    QTest::newRow("100 empty rows")
            << QVector<QStringList>(100, QStringList(VisitorColumnCount)) << 1;
    // A column outside the table changes nothing.
    QTest::newRow("column beyond") << kRows << int(VisitorColumnCount);
    QTest::newRow("negative column") << kRows << -1;
}

void TstTableSort::nothingToSort()
{
    QFETCH(QVector<QStringList>, rows);
    QFETCH(int, col);
    Grid grid(rows);
    grid.view.sortByColumn(col);
    QCOMPARE(shownRows(grid.view), rows);
}

void TstTableSort::agreesWithExchangeSort_data()
{
    QTest::addColumn<int>("col");
    for (int c = 0; c < VisitorColumnCount; ++c)
        QTest::newRow(qPrintable(visitorTableHeaders().at(c))) << c;
}

// Random rows drawn from a small pool, so keys repeat and empties occur:
// the key sequence must be the one the exchange sort gives, and each key
// must still stand in its own row.
void TstTableSort::agreesWithExchangeSort()
{
    QFETCH(int, col);
    const QStringList pool = { "", "Müller", "Mueller", "muller", "Müller ", "Straße", "Strasse",
                               "Éva", "Eva", "eva", "Zürich", "Ähre", "Ahre", "007", "7",
                               " 2/ 1 ", "12/ 7 ", "a-b", "ab", "Ab", "æ", "Œuvre" };
    QRandomGenerator rng(1234);
    QVector<QStringList> rows;
    for (int i = 0; i < 300; ++i) {
        QStringList row;
        for (int c = 0; c < VisitorColumnCount; ++c)
            row.append(pool.at(rng.bounded(int(pool.size()))));
        row.append(QString::number(i)); // tells the rows apart
        rows.append(row);
    }

    QVector<QStringList> expected = rows;
    exchangeSort(expected, col, germanCollator());
    Grid grid(rows);
    grid.view.sortByColumn(col);
    const QVector<QStringList> shown = shownRows(grid.view);

    QCOMPARE(column(shown, col), column(expected, col));
    QCOMPARE(sortedRows(shown), sortedRows(expected));
}

// The visitor table sorted by name shows each visitor's number and seats
// beside the name; its own order afterwards is the register's again.
void TstTableSort::ownOrderRestoresRegisterOrder()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[1].visitorId = 3;
    seats[20].visitorId = 1;
    VisitorList visitors(1);
    const QStringList names = { "Zorn", "Ärger", "Bauer" };
    for (int i = 0; i < names.size(); ++i)
        visitors.append(person(i + 1, names.at(i)));

    VisitorTableModel model([&visitors]() -> const VisitorList & { return visitors; },
                            [&seats]() -> const SeatTable & { return seats; });
    VisitorTableSort view(germanCollator());
    view.setSourceModel(&model);
    view.sortByColumn(ColName);
    const QVector<QStringList> rows = shownRows(view);
    QCOMPARE(column(rows, ColName), QStringList({ "Ärger", "Bauer", "Zorn" }));
    // Number and seats stay with their name.
    QCOMPARE(rows.at(1), QStringList({ "003", "Bauer", "", "", " 1/ 1 " }));
    QCOMPARE(rows.at(2), QStringList({ "001", "Zorn", "", "", " 2/12 " }));

    view.showOwnOrder();
    QCOMPARE(shownRows(view), visitorTableRows(visitors, seats));
    QCOMPARE(column(shownRows(view), ColName), names);
}

QTEST_GUILESS_MAIN(TstTableSort)
#include "tst_tablesort.moc"
