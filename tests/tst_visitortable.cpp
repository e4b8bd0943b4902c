#include "columnwidths.h"
#include "testdata.h"
#include "halllayout.h"
#include "visitortable.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

class TstVisitorTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void headers();
    void numberText_data();
    void numberText();
    void rowsFromRegister();
    void switchedOffChairKeepsItsBooking();
    void visitorNumberZeroHasNoSeats();
    void noVisitors();
    void groupedBuildMatchesSeatByVisitor();
    void columnWidthFitsOwnTextsAndHeader_data();
    void columnWidthFitsOwnTextsAndHeader();

private:
    VisitorList visitors;
    SeatTable seats;
};

// A small register: visitor 7 books seats in rows 2 and 12 (booked in
// reverse order), visitor 42 a chair of row 13, visitor 1234 nothing, and a
// second visitor carries the number 7.
void TstVisitorTable::init()
{
    placeSeats(seats, hall::AllChairs);
    seats[seatAtPosition(12, 8)].visitorId = 7;
    seats[seatAtPosition(12, 7)].visitorId = 7;
    seats[seatAtPosition(2, 1)].visitorId = 7;
    seats[seatAtPosition(13, 1)].visitorId = 42;

    visitors = { Visitor(), person(7, "Meier", "Bonn", "Loge"), person(1234, "Anna", "Köln"),
                person(42, "Zorn", QString(), "Rollstuhl"), person(7, "Schmidt") };
}

void TstVisitorTable::headers()
{
    const QStringList h = visitorTableHeaders();
    QCOMPARE(h.size(), int(VisitorColumnCount));
    QCOMPARE(h.at(ColNr), QStringLiteral("ID"));
    QCOMPARE(h.at(ColName), QStringLiteral("Name"));
    QCOMPARE(h.at(ColOrt), QStringLiteral("Ort"));
    QCOMPARE(h.at(ColBem), QStringLiteral("Bemerkung"));
    QCOMPARE(h.at(ColSeats), QStringLiteral("Plätze"));
}

void TstVisitorTable::numberText_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "000";
    QTest::newRow("7") << 7 << "007";
    QTest::newRow("42") << 42 << "042";
    QTest::newRow("123") << 123 << "123";
    QTest::newRow("1234") << 1234 << "234";
    QTest::newRow("max") << std::numeric_limits<qint32>::max() << "647";
    QTest::newRow("-5") << -5 << "0-5";
    QTest::newRow("-42") << -42 << "-42";
    QTest::newRow("-1234") << -1234 << "234";
    QTest::newRow("min") << std::numeric_limits<qint32>::min() << "648";
}

void TstVisitorTable::numberText()
{
    QFETCH(qint32, id);
    QFETCH(QString, text);
    QCOMPARE(idText(id), text);
}

void TstVisitorTable::rowsFromRegister()
{
    const QVector<QStringList> rows = visitorTableRows(visitors, seats);
    const QVector<QStringList> expected = {
        { "007", "Meier", "Bonn", "Loge", " 2/ 1 12/ 7 12/ 8 " },
        { "234", "Anna", "Köln", "", "" },
        { "042", "Zorn", "", "Rollstuhl", "13/ 1 " },
        { "007", "Schmidt", "", "", " 2/ 1 12/ 7 12/ 8 " },
    };
    QCOMPARE(rows, expected);
    QCOMPARE(seatText(seats, 7), expected.at(0).at(ColSeats));
    QCOMPARE(seatText(seats, 1234), QString());
}

void TstVisitorTable::switchedOffChairKeepsItsBooking()
{
    renumberSeats(seats, hall::BenchesOnly);
    QCOMPARE(visitorTableRows(visitors, seats).at(2).at(ColSeats), QStringLiteral("13/ 0 "));
    // Row 2 seat 1 is a chair as well; the bench seats of row 12 are renumbered.
    QCOMPARE(seatText(seats, 7), QStringLiteral(" 2/ 0 12/ 6 12/ 7 "));

    renumberSeats(seats, hall::AllChairs);
    QCOMPARE(seatText(seats, 42), QStringLiteral("13/ 1 "));
}

void TstVisitorTable::visitorNumberZeroHasNoSeats()
{
    // Every free seat carries 0; none of them belongs to a visitor numbered 0.
    visitors.append(person(0, "Ohne Nummer"));
    const QVector<QStringList> rows = visitorTableRows(visitors, seats);
    QCOMPARE(rows.last(), QStringList({ "000", "Ohne Nummer", "", "", "" }));
    QCOMPARE(seatText(seats, 0), QString());

    seats[seatAtPosition(3, 3)].visitorId = -3;
    visitors.append(person(-3, "Negativ"));
    QCOMPARE(visitorTableRows(visitors, seats).last().at(ColSeats), QString());
}

void TstVisitorTable::noVisitors()
{
    QVERIFY(visitorTableRows(VisitorList{ Visitor() }, seats).isEmpty());
    QVERIFY(visitorTableRows(VisitorList{}, seats).isEmpty());
    // A seat table holding only its placeholder gives rows without seats.
    const QVector<QStringList> rows = visitorTableRows(visitors, SeatTable{ Seat() });
    QCOMPARE(rows.size(), 4);
    for (const QStringList &row : rows)
        QCOMPARE(row.at(ColSeats), QString());
}

// Many visitors with shared numbers and random bookings: every row must
// carry exactly the seats found by walking the seat table for its number.
void TstVisitorTable::groupedBuildMatchesSeatByVisitor()
{
    QRandomGenerator rng(4711);
    VisitorList many{ Visitor() };
    for (int i = 1; i <= 500; ++i)
        many.append(person(qint32(rng.bounded(-2, 300)), QStringLiteral("Gast %1").arg(i)));
    for (int j = 1; j < seats.size(); ++j)
        seats[j].visitorId = qint32(rng.bounded(-2, 300));
    renumberSeats(seats, hall::FewChairs);

    const QVector<QStringList> rows = visitorTableRows(many, seats);
    QCOMPARE(rows.size(), 500);
    int withSeats = 0;
    for (int i = 1; i < many.size(); ++i) {
        const QStringList &row = rows.at(i - 1);
        QCOMPARE(row.size(), int(VisitorColumnCount));
        QCOMPARE(row.at(ColNr), idText(many.at(i).id));
        QCOMPARE(row.at(ColName), many.at(i).name);
        QCOMPARE(row.at(ColSeats), seatText(seats, many.at(i).id));
        withSeats += row.at(ColSeats).isEmpty() ? 0 : 1;
    }
    QVERIFY(withSeats > 100);
}

void TstVisitorTable::columnWidthFitsOwnTextsAndHeader_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("width");
    const QStringList headers = visitorTableHeaders();
    // Ten units per character keeps the figures readable.
    QTest::newRow("ID: own text") << QStringList{"007", "042"} << headers.at(ColNr) << 4 << 34;
    QTest::newRow("Name: the long name") << QStringList{"Bartholomäus-Friedrich", "Li"} << headers.at(ColName) << 4
                                         << 224;
    QTest::newRow("Ort: own text") << QStringList{"Ulm", "Bad Ems"} << headers.at(ColOrt) << 4 << 74;
    // Bemerkung and Plätze: their headers are wider than their cells.
    QTest::newRow("Bemerkung: header") << QStringList{"", "x"} << headers.at(ColBem) << 4 << 94;
    QTest::newRow("Plätze: header") << QStringList{" 2/ 1 ", ""} << headers.at(ColSeats) << 4 << 64;
    QTest::newRow("no texts") << QStringList{} << headers.at(ColSeats) << 2 << 62;
    QTest::newRow("no header") << QStringList{"a", "bb", "ccc"} << QString() << 1 << 31;
    QTest::newRow("nothing at all") << QStringList{} << QString() << 0 << 0;
}

// A column's texts handed over one by one, as the table's model hands
// them: the widest of them and of the header, plus the margin.
void TstVisitorTable::columnWidthFitsOwnTextsAndHeader()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, header);
    QFETCH(int, margin);
    QFETCH(int, width);
    const auto measure = [](const QString &text) { return int(text.size()) * 10; };
    const auto eachText = [&texts](const TextVisitor &visit) {
        for (const QString &text : std::as_const(texts))
            visit(text);
    };
    QCOMPARE(fittedColumnWidth(eachText, header, measure, margin), width);
}

QTEST_GUILESS_MAIN(TstVisitorTable)
#include "tst_visitortable.moc"
