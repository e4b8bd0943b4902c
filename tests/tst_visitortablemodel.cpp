// The visitor table as an item model, and its sorted view: the texts
// against visitorTableRows for the example data after every kind of change,
// and which rows each change signals.
#include "datafile.h"
#include "gridsort.h"
#include "halllayout.h"
#include "register.h"
#include "sorting.h"
#include "testdata.h"
#include "visitortable.h"
#include "visitortablemodel.h"
#include "visitortablesort.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

namespace {

// Every row as the model hands it to a view, in the model's row order.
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

// The rows and columns a spy on dataChanged saw.
struct Signalled
{
    std::set<int> rows;
    std::set<int> columns;
};

Signalled signalled(const QSignalSpy &spy)
{
    Signalled s;
    for (const QList<QVariant> &args : spy) {
        const QModelIndex topLeft = args.at(0).value<QModelIndex>();
        const QModelIndex bottomRight = args.at(1).value<QModelIndex>();
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
            s.rows.insert(r);
        for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
            s.columns.insert(c);
    }
    return s;
}

std::set<int> setOf(const QList<int> &values)
{
    return std::set<int>(values.cbegin(), values.cend());
}

// How the data changes in each case of followsChange().
enum Change {
    SeatBooked,
    SeatFreed,
    SeatMoved,
    SeatPrice,
    SeatOfUnknownNumber,
    SeatingRenumbered,
    NameEdited,
    PlaceEdited,
    RemarkEdited,
    TwoVisitorsEdited,
};

// How the list changes in each case of listChangeResets().
enum ListChange { VisitorAdded, VisitorDeleted, ListSorted, OtherFileRead, AllVisitorsDeleted };

} // namespace

class TstVisitorTableModel : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rowsOfExampleFile();
    void visitsEveryTextOfColumn_data();
    void visitsEveryTextOfColumn();
    void followsChange_data();
    void followsChange();
    void listChangeResets_data();
    void listChangeResets();
    void renumberedVisitorTakesSeatsOfNewNumber();
    void twoVisitorsOfOneNumberShareSeatText();

    void sortsLikeSortedOrder_data();
    void sortsLikeSortedOrder();
    void sortKeepsOrderShownBeforeForEqualTexts();
    void sortedViewFollowsChangeInPlace();
    void ownOrderAgain();

private:
    // The model on the fixture's visitors and seats.
    std::unique_ptr<VisitorTableModel> makeModel();
    QVector<QStringList> expectedRows() const { return visitorTableRows(visitors, seats); }

    VisitorList visitors;
    SeatTable seats;
};

// The example data: visitors 1..5 in rows 0..4, each holding seats
// (1: seats 3 and 4, 2: 26 and 27, 3: 12, 4: 100 to 102, 5: 140 to 143).
void TstVisitorTableModel::init()
{
    visitors = VisitorList(1);
    seats = pricedSeats();
    QString error;
    QVERIFY2(readDataFile(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), visitors, seats, &error),
             qPrintable(error));
    QCOMPARE(visitors.size(), 6);
}

std::unique_ptr<VisitorTableModel> TstVisitorTableModel::makeModel()
{
    return std::make_unique<VisitorTableModel>([this]() -> const VisitorList & { return visitors; },
                                               [this]() -> const SeatTable & { return seats; });
}

void TstVisitorTableModel::rowsOfExampleFile()
{
    const auto model = makeModel();
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), int(VisitorColumnCount));
    QCOMPARE(shownRows(*model), expectedRows());
    QCOMPARE(shownRows(*model).at(0).at(ColSeats), QStringLiteral(" 1/ 3  1/ 4 "));
    for (int c = 0; c < VisitorColumnCount; ++c)
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), visitorTableHeaders().at(c));
    // The number stands at the right; the texts where a view puts them.
    QVERIFY(model->index(0, ColNr).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    QVERIFY(!model->index(0, ColName).data(Qt::TextAlignmentRole).isValid());
    QVERIFY(!(model->flags(model->index(0, ColName)) & Qt::ItemIsEditable));
    // Outside the table there is nothing.
    QVERIFY(!model->index(5, 0).data().isValid());
    QCOMPARE(model->text(5, 0), QString());
    QCOMPARE(model->text(0, VisitorColumnCount), QString());
}

void TstVisitorTableModel::visitsEveryTextOfColumn_data()
{
    QTest::addColumn<int>("column");
    const char *names[] = {"ID", "Name", "Ort", "Bemerkung", "Plätze"};
    for (int c = 0; c < VisitorColumnCount; ++c)
        QTest::addRow("%s", names[c]) << c;
}

// What the columns are fitted to: every text a column shows, with numbers
// that share their last three digits, one below zero, and seats under a
// number no visitor has (which no row shows).
void TstVisitorTableModel::visitsEveryTextOfColumn()
{
    QFETCH(int, column);
    visitors.append(person(1003, QStringLiteral("Tausenddrei")));
    visitors.append(person(-5, QString(), QStringLiteral("Minus")));
    visitors.append(person(2042, QStringLiteral("Zweitausend"), QString(), QStringLiteral("lang")));
    seats[7].visitorId = -5;
    seats[8].visitorId = 2042;
    seats[9].visitorId = 77;
    const auto model = makeModel();
    const auto shownTexts = [this, column] {
        QSet<QString> shown;
        for (const QStringList &row : expectedRows())
            shown.insert(row.at(column));
        shown.remove(QString());
        return shown;
    };
    const auto visitedTexts = [&model, column] {
        QSet<QString> visited;
        model->visitColumnTexts(column, [&visited](const QString &text) { visited.insert(text); });
        visited.remove(QString());
        return visited;
    };
    QCOMPARE(visitedTexts(), shownTexts());
    // The same once a seat change has found the rows of the numbers.
    seats[10].visitorId = 2;
    model->seatsChanged({2});
    QCOMPARE(visitedTexts(), shownTexts());
}

void TstVisitorTableModel::followsChange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("ownersGiven");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");

    const QList<int> seatColumn{ColSeats};
    const QList<int> allColumns{ColNr, ColName, ColOrt, ColBem, ColSeats};
    const struct
    {
        const char *name;
        Change change;
        QList<int> rows;
    } seatCases[] = {
        {"seat booked", SeatBooked, {1}},
        {"seat freed", SeatFreed, {2}},
        {"seat moved to another visitor", SeatMoved, {1, 3}},
        {"price of a booked seat", SeatPrice, {}},
        {"seat booked under a number no visitor has", SeatOfUnknownNumber, {}},
        // Without chairs the benches of rows 2, 3 and 12 are counted from
        // the first bench (visitors 3, 2 and 5); rows 1 and 8 hold benches
        // only and keep their numbers (visitors 1 and 4).
        {"seating renumbered", SeatingRenumbered, {1, 2, 4}},
    };
    for (const auto &c : seatCases) {
        QTest::addRow("%s", c.name) << int(c.change) << false << c.rows << (c.rows.isEmpty() ? QList<int>() : seatColumn);
        QTest::addRow("%s, owners given", c.name) << int(c.change) << true << c.rows
                                                  << (c.rows.isEmpty() ? QList<int>() : seatColumn);
    }
    QTest::newRow("name edited") << int(NameEdited) << false << QList<int>{2} << allColumns;
    QTest::newRow("place edited") << int(PlaceEdited) << false << QList<int>{0} << allColumns;
    QTest::newRow("remark edited") << int(RemarkEdited) << false << QList<int>{4} << allColumns;
    QTest::newRow("two visitors edited") << int(TwoVisitorsEdited) << false << QList<int>{1, 3} << allColumns;
}

// Every row's texts are asked for before the change, so texts the model
// kept from before must not outlive it.
void TstVisitorTableModel::followsChange()
{
    QFETCH(int, change);
    QFETCH(bool, ownersGiven);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);

    const auto model = makeModel();
    QCOMPARE(shownRows(*model), expectedRows());
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);

    QList<qint32> owners; // of the seats changed, before and after
    QList<int> edited;    // visitor indices
    switch (Change(change)) {
    case SeatBooked:
        QCOMPARE(seats[5].visitorId, 0);
        seats[5].visitorId = 2;
        owners = {0, 2};
        break;
    case SeatFreed:
        seats[12].visitorId = 0;
        owners = {3, 0};
        break;
    case SeatMoved:
        seats[26].visitorId = 4;
        owners = {2, 4};
        break;
    case SeatPrice:
        seats[3].price = 31.5f;
        owners = {1};
        break;
    case SeatOfUnknownNumber:
        seats[6].visitorId = 99;
        owners = {0, 99};
        break;
    case SeatingRenumbered:
        renumberSeats(seats, hall::BenchesOnly);
        owners = {1, 2, 3, 4, 5};
        break;
    case NameEdited:
        visitors[3].name = QStringLiteral("Weiß-Öztürk, Käthe");
        edited = {3};
        break;
    case PlaceEdited:
        visitors[1].place = QString();
        edited = {1};
        break;
    case RemarkEdited:
        visitors[5].remark = QStringLiteral("Rollstuhl");
        edited = {5};
        break;
    case TwoVisitorsEdited:
        visitors[2].name = QStringLiteral("Ähnlich, Zoë");
        visitors[4].remark = QStringLiteral("zahlt an der Tür");
        edited = {4, 2, 4};
        break;
    }
    if (!edited.isEmpty())
        model->visitorsEdited(edited);
    else if (ownersGiven)
        model->seatsChanged(owners);
    else
        model->seatsChanged();

    QCOMPARE(shownRows(*model), expectedRows());
    const Signalled s = signalled(changed);
    QCOMPARE(s.rows, setOf(rows));
    QCOMPARE(s.columns, setOf(columns));
    QCOMPARE(reset.count(), 0);
}

void TstVisitorTableModel::listChangeResets_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("visitor added") << int(VisitorAdded);
    QTest::newRow("visitor deleted") << int(VisitorDeleted);
    QTest::newRow("list sorted") << int(ListSorted);
    QTest::newRow("other file read") << int(OtherFileRead);
    QTest::newRow("all visitors deleted") << int(AllVisitorsDeleted);
}

void TstVisitorTableModel::listChangeResets()
{
    QFETCH(int, change);
    const auto model = makeModel();
    QCOMPARE(shownRows(*model), expectedRows());
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);

    switch (ListChange(change)) {
    case VisitorAdded:
        visitors.append(person(newVisitorId(visitors, int(visitors.size())), QStringLiteral("Neu")));
        seats[5].visitorId = visitors.last().id;
        break;
    case VisitorDeleted:
        removeVisitor(visitors, seats, 2);
        break;
    case ListSorted:
        sortVisitorsByName(visitors, germanCollator());
        break;
    case OtherFileRead: {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("liste.txt"));
        QVERIFY(writeFileBytes(file, "Zander;Ulm;;2\r\nAlbers;Kiel;Loge;1\r\n"));
        QString error;
        QVERIFY2(readDataFile(file, visitors, seats, &error), qPrintable(error));
        break;
    }
    case AllVisitorsDeleted:
        while (visitors.size() > 1)
            removeVisitor(visitors, seats, 1);
        break;
    }
    model->refreshAll();

    QCOMPARE(reset.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->rowCount(), int(visitors.size()) - 1);
    QCOMPARE(shownRows(*model), expectedRows());
    // Seat changes after the reset find the rows at their new places.
    if (model->rowCount() > 0) {
        seats[6].visitorId = visitors.last().id;
        model->seatsChanged();
        QCOMPARE(shownRows(*model), expectedRows());
        QCOMPARE(signalled(changed).rows, std::set<int>{model->rowCount() - 1});
    }
}

// A visitor given another number shows that number's seats, and later seat
// changes of either number find the right rows.
void TstVisitorTableModel::renumberedVisitorTakesSeatsOfNewNumber()
{
    const auto model = makeModel();
    model->seatsChanged(); // the rows of each number are known from here on
    QCOMPARE(shownRows(*model), expectedRows());
    visitors[5].id = 1234;
    seats[10].visitorId = 1234;
    model->visitorsEdited({5});
    model->seatsChanged({1234});
    QCOMPARE(shownRows(*model), expectedRows());

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    seats[11].visitorId = 1234;
    seats[140].visitorId = 0; // held under visitor 5's old number
    model->seatsChanged();
    QCOMPARE(shownRows(*model), expectedRows());
    QCOMPARE(signalled(changed).rows, std::set<int>{4});
}

// Numbers may repeat in a read file; every visitor with the number lists
// the seats.
void TstVisitorTableModel::twoVisitorsOfOneNumberShareSeatText()
{
    visitors[4].id = 1;
    const auto model = makeModel();
    QCOMPARE(shownRows(*model), expectedRows());
    QCOMPARE(shownRows(*model).at(3).at(ColSeats), QStringLiteral(" 1/ 3  1/ 4 "));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    seats[3].visitorId = 0;
    model->seatsChanged({1});
    QCOMPARE(shownRows(*model), expectedRows());
    QCOMPARE(signalled(changed).rows, (std::set<int>{0, 3}));
}

void TstVisitorTableModel::sortsLikeSortedOrder_data()
{
    QTest::addColumn<int>("column");
    const char *names[] = {"ID", "Name", "Ort", "Bemerkung", "Plätze"};
    for (int c = 0; c < VisitorColumnCount; ++c)
        QTest::addRow("%s", names[c]) << c;
}

// The view's order is the table sort's, and the visitors keep theirs.
void TstVisitorTableModel::sortsLikeSortedOrder()
{
    QFETCH(int, column);
    // Ties and an empty text in the sorted columns.
    visitors[2].place = visitors[1].place;
    visitors[4].remark.clear();
    visitors.append(person(6, QStringLiteral("müller, anna"), QStringLiteral("Åbo"), QStringLiteral("Loge")));
    const auto model = makeModel();
    VisitorTableSort view(germanCollator());
    view.setSourceModel(model.get());
    const QVector<QStringList> before = expectedRows();

    view.sortByColumn(column);
    QStringList keys;
    for (const QStringList &row : before)
        keys.append(row.at(column));
    const QVector<int> order = sortedOrder(keys, germanCollator());
    QCOMPARE(view.sourceRows(), order);
    QVector<QStringList> sorted;
    for (int r : order)
        sorted.append(before.at(r));
    QCOMPARE(shownRows(view), sorted);
    QCOMPARE(shownRows(*model), before);
    QCOMPARE(expectedRows(), before);
}

// A second sort orders rows with equal texts as the first sort showed them,
// as sorting the shown grid did.
void TstVisitorTableModel::sortKeepsOrderShownBeforeForEqualTexts()
{
    visitors[2].place = visitors[1].place;
    visitors[4].place = visitors[1].place;
    const auto model = makeModel();
    VisitorTableSort view(germanCollator());
    view.setSourceModel(model.get());
    QVector<QStringList> rows = expectedRows();

    view.sortByColumn(ColName);
    sortGridRows(rows, ColName, germanCollator());
    view.sortByColumn(ColOrt);
    sortGridRows(rows, ColOrt, germanCollator());
    QCOMPARE(shownRows(view), rows);
    // A column outside the table leaves the order alone.
    view.sortByColumn(VisitorColumnCount);
    view.sortByColumn(-1);
    QCOMPARE(shownRows(view), rows);
}

// A seat change in a sorted view changes the text in its place; the rows
// stay where the sort put them.
void TstVisitorTableModel::sortedViewFollowsChangeInPlace()
{
    const auto model = makeModel();
    VisitorTableSort view(germanCollator());
    view.setSourceModel(model.get());
    view.sortByColumn(ColSeats);
    const QVector<int> order = view.sourceRows();
    QCOMPARE(shownRows(view).size(), 5);

    QSignalSpy changed(&view, &QAbstractItemModel::dataChanged);
    seats[12].visitorId = 0; // visitor 3, row 2
    seats[140].visitorId = 3;
    model->seatsChanged();
    QCOMPARE(view.sourceRows(), order);
    QCOMPARE(signalled(changed).rows, (std::set<int>{int(order.indexOf(2)), int(order.indexOf(4))}));
    QCOMPARE(view.index(int(order.indexOf(2)), ColSeats).data().toString(), QStringLiteral("12/ 7 "));
}

// After a change of the list the view shows the visitors' own order again.
void TstVisitorTableModel::ownOrderAgain()
{
    const auto model = makeModel();
    VisitorTableSort view(germanCollator());
    view.setSourceModel(model.get());
    view.sortByColumn(ColName);
    QVERIFY(view.sourceRows() != (QVector<int>{0, 1, 2, 3, 4}));

    removeVisitor(visitors, seats, 1);
    view.showOwnOrder();
    model->refreshAll();
    QCOMPARE(view.sourceRows(), (QVector<int>{0, 1, 2, 3}));
    QCOMPARE(shownRows(view), expectedRows());
}

QTEST_MAIN(TstVisitorTableModel)
#include "tst_visitortablemodel.moc"
