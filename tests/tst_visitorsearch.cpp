// Finding visitors by what the operator types: names, places, remarks and
// seats, with case and accents not counting.
#include "testdata.h"
#include "visitorsearch.h"

#include <QtTest>

#include <algorithm>

namespace {

// A small hall of people; the seats in the largest seating.
struct People
{
    // Index 0 holds an empty placeholder, so the real visitors sit at indices 1 to 7, and the
    // searches return those indices.
    VisitorList visitors{Visitor()};
    SeatTable seats = pricedSeats();

    People()
    {
        // For numbers 1 to 6 the index equals the number; index 7 carries number 0.
        visitors << person(1, QStringLiteral("Müller, Hans"), QStringLiteral("Husum"))
                 << person(2, QStringLiteral("Mueller, Grete"), QStringLiteral("Kiel"), QStringLiteral("Rollstuhl"))
                 << person(3, QStringLiteral("Weiß, Anna"), QStringLiteral("Schleswig"))
                 << person(4, QStringLiteral("Weiss, Bernd"), QStringLiteral("Friedrichstraße 3"))
                 << person(5, QStringLiteral("Ærø, Søren"), QStringLiteral("Sønderborg"))
                 << person(6, QStringLiteral("Meier, Anna"), QStringLiteral("Husum"), QStringLiteral("zahlt bar"))
                 << person(0, QStringLiteral("ohne Nummer"));
        // Hans: row 3, seats 5 and 6; Grete: row 13, seat 5.
        for (int i = 1; i < seats.size(); ++i) {
            const Seat &s = seats.at(i);
            // Seats are chosen by row and seat number rather than by index, so the bookings land
            // on the named seats of whatever seating pricedSeats() lays out.
            if (s.row == 3 && (s.number == 5 || s.number == 6))
                seats[i].visitorId = 1;
            if (s.row == 13 && s.number == 5)
                seats[i].visitorId = 2;
        }
        // A booking under number 0 is no booking.
        seats[1].visitorId = 0;
    }
};

} // namespace

class TstVisitorSearch : public QObject
{
    Q_OBJECT
private slots:
    void typedTexts_data();
    void typedTexts();
    void folding_data();
    void folding();
    void followsTheSeatsAndTheListOrder();
    void listLines_data();
    void listLines();
    void listsAreCut();
};

// Each row pairs a typed text with the visitor indices it must find, in list order.
void TstVisitorSearch::typedTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVector<int>>("found");

    // An empty or blank search finds nobody rather than everybody.
    QTest::newRow("nothing typed") << QString() << QVector<int>{};
    QTest::newRow("blanks alone") << QStringLiteral("   ") << QVector<int>{};
    QTest::newRow("part of a name") << QStringLiteral("ann") << QVector<int>{3, 6};
    QTest::newRow("case") << QStringLiteral("HUSUM") << QVector<int>{1, 6};
    // "muller" finds only Hans: ü folds to u, but Grete's spelled-out "ue" stays as it is;
    // "mueller" and "Müller" find both because ü is also expanded to ue.
    QTest::newRow("without umlaut") << QStringLiteral("muller") << QVector<int>{1};
    QTest::newRow("umlaut spelt out") << QStringLiteral("mueller") << QVector<int>{1, 2};
    QTest::newRow("umlaut typed") << QStringLiteral("Müller") << QVector<int>{1, 2};
    QTest::newRow("sharp s typed") << QStringLiteral("weiß") << QVector<int>{3, 4};
    QTest::newRow("sharp s spelt out") << QStringLiteral("weiss") << QVector<int>{3, 4};
    QTest::newRow("strasse in a place") << QStringLiteral("strasse") << QVector<int>{4};
    QTest::newRow("other accents") << QStringLiteral("soren") << QVector<int>{5};
    // Æ counts as "ae" and ø as "o", so "aero" matches Ærø.
    QTest::newRow("letters of their own") << QStringLiteral("aero") << QVector<int>{5};
    QTest::newRow("remark") << QStringLiteral("rollstuhl") << QVector<int>{2};
    // Seat names are matched word by word, ignoring case and extra blanks.
    QTest::newRow("seat as read") << QStringLiteral("Reihe 3 Platz 5") << QVector<int>{1};
    QTest::newRow("seat, blanks and case") << QStringLiteral("  reihe 3   platz 6 ") << QVector<int>{1};
    QTest::newRow("row 13, not row 3") << QStringLiteral("Reihe 13 Platz 5") << QVector<int>{2};
    // Row numbers compare whole, so "1" does not match row 13.
    QTest::newRow("row 1 is not row 13") << QStringLiteral("Reihe 1 ") << QVector<int>{};
    QTest::newRow("a whole row") << QStringLiteral("Reihe 3") << QVector<int>{1};
    QTest::newRow("seat not booked") << QStringLiteral("Reihe 3 Platz 7") << QVector<int>{};
    // Only Hans' row 3 and Bernd's "Friedrichstraße 3" match; Anna Weiß carries number 3 but is
    // not found, and Grete's row 13 does not contain the 3.
    QTest::newRow("number in a place") << QStringLiteral("3") << QVector<int>{1, 4};
    // Each word must match some field, though different words may match different fields.
    QTest::newRow("words in any field") << QStringLiteral("anna husum") << QVector<int>{6};
    QTest::newRow("words, one missing") << QStringLiteral("anna kiel") << QVector<int>{};
    QTest::newRow("no match") << QStringLiteral("Zander") << QVector<int>{};
}

void TstVisitorSearch::typedTexts()
{
    QFETCH(QString, typed);
    QFETCH(QVector<int>, found);
    const People p;
    QCOMPARE(searchVisitors(p.visitors, p.seats, typed), found);
}

// fold() gives a plain form with the accents dropped and, when asked, an expanded form with
// umlauts written as two letters.
void TstVisitorSearch::folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("umlauts") << QStringLiteral("ÄÖÜ äöü") << QStringLiteral("aou aou") << QStringLiteral("aeoeue aeoeue");
    QTest::newRow("sharp s") << QStringLiteral("Straße") << QStringLiteral("strasse") << QStringLiteral("strasse");
    QTest::newRow("accents") << QStringLiteral("Café Noël") << QStringLiteral("cafe noel") << QStringLiteral("cafe noel");
    // A u followed by a combining diaeresis folds exactly like the precomposed ü.
    QTest::newRow("decomposed u") << QStringLiteral("Mu\u0308ller") << QStringLiteral("muller") << QStringLiteral("mueller");
    QTest::newRow("Nordic") << QStringLiteral("Ærø Œuvre") << QStringLiteral("aero oeuvre") << QStringLiteral("aero oeuvre");
    // Blanks, tabs and newlines are trimmed and collapsed to single spaces.
    QTest::newRow("blanks") << QStringLiteral("\t a  b \n") << QStringLiteral("a b") << QStringLiteral("a b");
}

void TstVisitorSearch::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, expanded);
    QCOMPARE(visitorsearch::fold(text), plain);
    QCOMPARE(visitorsearch::fold(text, true), expanded);
}

// The seats are looked up by the visitor's number, whatever its index; a
// seat not offered by the seating is named by its index as everywhere.
void TstVisitorSearch::followsTheSeatsAndTheListOrder()
{
    People p;
    // The reversal starts after the placeholder. The list becomes: ohne Nummer 1, Meier 2, Ærø 3,
    // Weiss 4, Weiß 5, Grete 6, Hans 7. This explains the expected 7 and {2, 5}.
    std::reverse(p.visitors.begin() + 1, p.visitors.end());
    // Hans (number 1) now stands last.
    QCOMPARE(searchVisitors(p.visitors, p.seats, QStringLiteral("Reihe 3 Platz 5")), QVector<int>{7});
    QCOMPARE(searchVisitors(p.visitors, p.seats, QStringLiteral("anna")), (QVector<int>{2, 5}));

    SeatTable seats;
    // This seating is laid out without prices; chairs it does not offer carry seat number 0.
    placeSeats(seats, hall::BenchesOnly);
    int chair = 0;
    // The loop stops at the first row-2 seat numbered 0, because a nonzero chair ends the
    // condition.
    for (int i = 1; i < seats.size() && chair == 0; ++i)
        chair = seats.at(i).number == 0 && seats.at(i).row == 2 ? i : 0;
    QVERIFY(chair > 0);
    seats[chair].visitorId = 3;
    // The unoffered chair is named by its index, so the query is built from that index. Visitor
    // number 3 is Weiß, now at index 5.
    const QVector<int> weiss{searchVisitors(p.visitors, seats, QStringLiteral("Reihe 2 Sitz %1").arg(chair))};
    QCOMPARE(weiss, QVector<int>{5});
    // The chair's name reads "Sitz" instead of "Platz", so not every word matches.
    QCOMPARE(searchVisitors(p.visitors, seats, QStringLiteral("Reihe 2 Platz")), QVector<int>{});
}

using visitorsearch::ListFor;

void TstVisitorSearch::listLines_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVector<int>>("admittedNumbers"); // seat numbers admitted in rows 3 and 13
    QTest::addColumn<QStringList>("lines");

    // The desk list shows the name, the place in brackets, and the seat count, with "Platz" used
    // for a single seat.
    QTest::newRow("Verwaltung: place and seats")
        << int(ListFor::Visitors) << QStringLiteral("müller") << QVector<int>{}
        << QStringList{QStringLiteral("Müller, Hans (Husum) – 2 Plätze"), QStringLiteral("Mueller, Grete (Kiel) – 1 Platz")};
    // A visitor without seats gets no seat part at the desk.
    QTest::newRow("Verwaltung: no seats") << int(ListFor::Visitors) << QStringLiteral("sønderborg") << QVector<int>{}
                                          << QStringList{QStringLiteral("Ærø, Søren (Sønderborg)")};
    QTest::newRow("Verwaltung: no place") << int(ListFor::Visitors) << QStringLiteral("nummer") << QVector<int>{}
                                          << QStringList{QStringLiteral("ohne Nummer")};
    // Without a name, the line shows "Nr." and the visitor number.
    QTest::newRow("Verwaltung: no name") << int(ListFor::Visitors) << QStringLiteral("flensburg") << QVector<int>{}
                                         << QStringList{QStringLiteral("Nr. 9 (Flensburg)")};
    // Admissions do not show in the desk list.
    QTest::newRow("Verwaltung: admissions not shown")
        << int(ListFor::Visitors) << QStringLiteral("hans") << QVector<int>{5, 6}
        << QStringList{QStringLiteral("Müller, Hans (Husum) – 2 Plätze")};
    // The door list leaves out the place.
    QTest::newRow("Einlass: nobody in")
        << int(ListFor::Door) << QStringLiteral("müller") << QVector<int>{}
        << QStringList{QStringLiteral("Müller, Hans – 2 Plätze"), QStringLiteral("Mueller, Grete – 1 Platz")};
    // 6 admits Hans' row 3 seat 6, and 1005 admits Grete's row 13 seat 5. Hans has one of two
    // seats admitted and gets a count; Grete has all admitted and gets "eingelassen" alone.
    QTest::newRow("Einlass: some and all in")
        << int(ListFor::Door) << QStringLiteral("müller") << QVector<int>{6, 5 + 1000}
        << QStringList{QStringLiteral("Müller, Hans – 2 Plätze – 1 eingelassen"),
                       QStringLiteral("Mueller, Grete – 1 Platz – eingelassen")};
    // At the door a visitor without seats still shows "0 Plätze".
    QTest::newRow("Einlass: no seats") << int(ListFor::Door) << QStringLiteral("flensburg") << QVector<int>{}
                                       << QStringList{QStringLiteral("Nr. 9 – 0 Plätze")};
    QTest::newRow("nothing found") << int(ListFor::Door) << QStringLiteral("Zander") << QVector<int>{}
                                   << QStringList{};
}

// The lines under "Suchen" and under "Code oder Name": the same visitors,
// named as each page needs them.
void TstVisitorSearch::listLines()
{
    QFETCH(int, list);
    QFETCH(QString, typed);
    QFETCH(QVector<int>, admittedNumbers);
    QFETCH(QStringList, lines);
    People p;
    // Visitor number 9 has no name and stands at index 8.
    p.visitors << person(9, QString(), QStringLiteral("Flensburg"));
    // Numbers from 1000 on stand for row 13; an admission of 0 is none.
    QHash<int, qint64> admitted{{seatNumbered(p.seats, 3, 5), 0}};
    for (int number : admittedNumbers)
        admitted.insert(seatNumbered(p.seats, number > 1000 ? 13 : 3, number % 1000), 1766000000000);
    QStringList shown;
    QVector<int> indexes;
    for (const visitorsearch::Line &line :
         visitorsearch::listLines(p.visitors, p.seats, typed, ListFor(list), admitted)) {
        shown << line.text;
        indexes << line.index;
    }
    QCOMPARE(shown, lines);
    // The lines follow the search's order and indices, cut to as many lines as expected.
    QCOMPARE(indexes, searchVisitors(p.visitors, p.seats, typed).mid(0, lines.size()));
}

// Beyond a hundred at the desk and fifty at the door the operator types on.
void TstVisitorSearch::listsAreCut()
{
    VisitorList many{Visitor()};
    // The 150 guests all match "gast", so only the cut limits the lines.
    for (int i = 1; i <= 150; ++i)
        many << person(i, QStringLiteral("Gast %1").arg(i));
    const SeatTable seats = pricedSeats();
    const auto lines = visitorsearch::listLines(many, seats, QStringLiteral("gast"), ListFor::Visitors);
    QCOMPARE(lines.size(), 100);
    // The cut keeps the first hundred in list order, ending at index 100.
    QCOMPARE(lines.last().index, 100);
    QCOMPARE(visitorsearch::listLines(many, seats, QStringLiteral("gast"), ListFor::Door).size(), 50);
}

QTEST_GUILESS_MAIN(TstVisitorSearch)
#include "tst_visitorsearch.moc"
