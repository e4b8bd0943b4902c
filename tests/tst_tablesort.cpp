#include "collation.h"
#include "halllayout.h"
#include "tablesort.h"
#include "visitortable.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

QCollator germanCollator()
{
    QCollator c{ QLocale(QLocale::German, QLocale::Germany) };
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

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
    void rebuildRestoresRegisterOrder();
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

    QVector<QStringList> rows = kRows;
    sortGridRows(rows, col, germanCollator());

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
    // A column the rows do not have reads as empty everywhere.
    QTest::newRow("column beyond") << kRows << 7;
    QTest::newRow("negative column") << kRows << -1;
}

void TstTableSort::nothingToSort()
{
    QFETCH(QVector<QStringList>, rows);
    QFETCH(int, col);
    QVector<QStringList> sorted = rows;
    sortGridRows(sorted, col, germanCollator());
    QCOMPARE(sorted, rows);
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

    const QCollator collator = germanCollator();
    QVector<QStringList> expected = rows;
    exchangeSort(expected, col, collator);
    sortGridRows(rows, col, collator);

    QCOMPARE(column(rows, col), column(expected, col));
    QCOMPARE(sortedRows(rows), sortedRows(expected));
}

void TstTableSort::rebuildRestoresRegisterOrder()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[1].visitorId = 3;
    seats[20].visitorId = 1;
    VisitorList visitors(1);
    const QStringList names = { "Zorn", "Ärger", "Bauer" };
    for (int i = 0; i < names.size(); ++i) {
        Visitor p;
        p.id = i + 1;
        p.name = names.at(i);
        visitors.append(p);
    }

    const QVector<QStringList> built = visitorTableRows(visitors, seats);
    QVector<QStringList> rows = built;
    sortGridRows(rows, ColName, germanCollator());
    QCOMPARE(column(rows, ColName), QStringList({ "Ärger", "Bauer", "Zorn" }));
    // Number and seats stay with their name.
    QCOMPARE(rows.at(1), QStringList({ "003", "Bauer", "", "", " 1/ 1 " }));
    QCOMPARE(rows.at(2), QStringList({ "001", "Zorn", "", "", " 2/12 " }));

    QCOMPARE(visitorTableRows(visitors, seats), built);
}

QTEST_GUILESS_MAIN(TstTableSort)
#include "tst_tablesort.moc"
