// Moving bookings when the seating changes: which booked seats a seating does
// not offer, the proposal where they go, changing it, and switching with it
// as one step.
#include "concertdocument.h"
#include "documentsetup.h"
#include "reseatquestion.h"
#include "reseating.h"
#include "testdata.h"

#include <QSet>
#include <QtTest>

namespace {

// A booking: visitor number, row, first position, count (side by side).
struct Booking
{
    int visitor, row, pos, count;
};

using Bookings = QVector<Booking>;

// Fills every offered seat of the rows with visitor 99, but for the last
// `leave` of them.
Bookings fillRows(const QVector<int> &rows, int variant, int leave)
{
    Bookings out;
    QVector<int> offered;
    for (int row : rows) {
        for (int pos = 1; pos <= hall::rowSeatCount(row); ++pos) {
            if (hall::seatNumber(variant, row, pos) > 0)
                offered << seatAtPosition(row, pos);
        }
    }
    offered.resize(offered.size() - leave);
    for (int seat : offered) {
        int row = 1;
        while (seatAtPosition(row + 1, 1) <= seat && row < hall::RowCount)
            ++row;
        out << Booking{99, row, seat - seatAtPosition(row, 1) + 1, 1};
    }
    return out;
}

BookingState stateWith(const Bookings &bookings)
{
    BookingState s;
    placeSeats(s.seats, hall::AllChairs);
    setCategoryPrices(s.seats, 20, 15, 10);
    s.visitors = VisitorList(1);
    QSet<int> ids;
    for (const Booking &b : bookings) {
        for (int k = 0; k < b.count; ++k)
            s.seats[seatAtPosition(b.row, b.pos + k)].visitorId = b.visitor;
        ids.insert(b.visitor);
    }
    QList<int> sorted = ids.values();
    std::sort(sorted.begin(), sorted.end());
    for (int id : sorted)
        s.visitors.append(person(id, QStringLiteral("Besucher %1").arg(id), QStringLiteral("Ort %1").arg(id)));
    return s;
}

QMap<qint32, int> seatsPerVisitor(const SeatTable &seats)
{
    QMap<qint32, int> count;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).visitorId > 0)
            ++count[seats.at(i).visitorId];
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Bookings)

class TstReseating : public QObject
{
    Q_OBJECT
private slots:
    void lostSeatsAndTheQuestion();
    void question_data();
    void question();
    void proposal_data();
    void proposal();
    void besideTheSeatsKept();
    void changingTheProposal();
    void staleOrWrongProposalsAreRefused();
    void switchingWithMovesIsOneStep();
};

void TstReseating::lostSeatsAndTheQuestion()
{
    // Row 3: the two chairs at each end are gone in "Nur Bänke"; row 13 as a whole.
    const BookingState s = stateWith({{1, 3, 1, 3}, {2, 13, 5, 2}, {3, 8, 1, 8}});
    const QVector<reseat::VisitorMoves> lost = reseat::lostSeats(s.seats, hall::BenchesOnly);
    QCOMPARE(lost.size(), 2);
    QCOMPARE(lost.at(0).visitorId, 1);
    QCOMPARE(lost.at(0).moves, (QVector<reseat::Move>{{seatAtPosition(3, 1), 0}, {seatAtPosition(3, 2), 0}}));
    QCOMPARE(lost.at(1).visitorId, 2);
    QCOMPARE(lost.at(1).moves.size(), 2);
    QVERIFY(reseat::lostSeats(s.seats, hall::AllChairs).isEmpty());
    QCOMPARE(reseatQuestion(s.visitors, s.seats, hall::BenchesOnly),
             QStringLiteral("4 gebuchte Plätze gibt es in „Nur Bänke“ nicht: Besucher 1 (2), Besucher 2 (2)"));
    QCOMPARE(reseatQuestion(s.visitors, s.seats, hall::AllChairs), QString());
}

void TstReseating::question_data()
{
    QTest::addColumn<Bookings>("bookings");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("text");

    QTest::newRow("one seat") << Bookings{{4, 2, 1, 1}} << int(hall::FewChairs)
                              << QStringLiteral("1 gebuchten Platz gibt es in „Min. Bestuhlung“ nicht: Besucher 4 (1)");
    QTest::newRow("a long list")
        << Bookings{{1, 13, 1, 6}, {2, 13, 7, 1}, {3, 13, 8, 1}, {4, 14, 1, 2}, {5, 14, 3, 1}, {6, 14, 4, 1},
                    {7, 15, 1, 1}}
        << int(hall::BenchesOnly)
        << QStringLiteral("13 gebuchte Plätze gibt es in „Nur Bänke“ nicht: Besucher 1 (6), Besucher 2 (1), "
                          "Besucher 3 (1), Besucher 4 (2), Besucher 5 (1) … und 2 weitere");
}

void TstReseating::question()
{
    QFETCH(Bookings, bookings);
    QFETCH(int, variant);
    QFETCH(QString, text);
    BookingState s = stateWith(bookings);
    QCOMPARE(reseatQuestion(s.visitors, s.seats, variant), text);
    // A visitor without a name, or a number no visitor holds, is named by it.
    s.visitors[1].name.clear();
    QVERIFY(reseatQuestion(s.visitors, s.seats, variant).contains(QStringLiteral(": Nr. %1 (").arg(bookings[0].visitor)));
}

void TstReseating::proposal_data()
{
    QTest::addColumn<Bookings>("bookings");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QVector<int>>("notPlaced");
    QTest::addColumn<bool>("sideBySide"); // every placed party in one row, seats next to each other

    QTest::newRow("nothing lost") << Bookings{{1, 5, 5, 4}} << int(hall::BenchesOnly) << QVector<int>{} << true;
    QTest::newRow("chairs at a row's end")
        << Bookings{{1, 3, 1, 4}, {2, 3, 5, 4}} << int(hall::BenchesOnly) << QVector<int>{} << true;
    QTest::newRow("a party whose row vanishes")
        << Bookings{{1, 13, 3, 5}, {2, 15, 1, 2}} << int(hall::BenchesOnly) << QVector<int>{} << true;
    QTest::newRow("a party over two categories")
        << Bookings{{1, 5, 1, 2}, {1, 6, 1, 2}} << int(hall::FewChairs) << QVector<int>{} << true;
    Bookings crowded = fillRows({11, 12}, hall::BenchesOnly, 3);
    crowded << Booking{1, 13, 1, 4} << Booking{2, 14, 1, 2};
    QTest::newRow("a category that runs short") << crowded << int(hall::BenchesOnly) << QVector<int>{1} << false;
    Bookings full = fillRows({11, 12}, hall::BenchesOnly, 0);
    full << Booking{1, 15, 2, 1} << Booking{2, 3, 1, 1};
    QTest::newRow("no room at all") << full << int(hall::BenchesOnly) << QVector<int>{1} << true;
    Bookings scattered = fillRows({11, 12}, hall::BenchesOnly, 0);
    // Three single seats free in row 11, none side by side.
    for (int pos : {3, 5, 7})
        scattered.removeIf([pos](const Booking &b) { return b.row == 11 && b.pos == pos; });
    scattered << Booking{1, 14, 1, 3};
    QTest::newRow("in one row, not side by side") << scattered << int(hall::BenchesOnly) << QVector<int>{} << false;
}

void TstReseating::proposal()
{
    QFETCH(Bookings, bookings);
    QFETCH(int, variant);
    QFETCH(QVector<int>, notPlaced);
    QFETCH(bool, sideBySide);
    const BookingState s = stateWith(bookings);

    const reseat::Proposal p = reseat::propose(s.seats, hall::AllChairs, variant);
    QCOMPARE(p.fromVariant, int(hall::AllChairs));
    QCOMPARE(p.toVariant, variant);
    QCOMPARE(p.seatCount(), [&] {
        int n = 0;
        for (const reseat::VisitorMoves &v : reseat::lostSeats(s.seats, variant))
            n += int(v.moves.size());
        return n;
    }());
    QCOMPARE(p.notPlaced(), notPlaced);
    QCOMPARE(reseat::check(p, s.seats), QString());

    QSet<int> given;
    for (const reseat::VisitorMoves &v : p.visitors) {
        QSet<int> rows;
        QVector<int> tos;
        for (const reseat::Move &m : v.moves) {
            if (m.to == 0)
                continue;
            QVERIFY2(!given.contains(m.to), "a seat given twice");
            given.insert(m.to);
            QCOMPARE(s.seats.at(m.to).visitorId, 0);
            QVERIFY(reseat::numberIn(s.seats, m.to, variant) > 0);
            QCOMPARE(s.seats.at(m.to).category, s.seats.at(m.from).category);
            rows.insert(s.seats.at(m.to).row * 10 + s.seats.at(m.to).category);
            tos << m.to;
        }
        if (sideBySide && !tos.isEmpty()) {
            std::sort(tos.begin(), tos.end());
            QVERIFY(tos.last() - tos.first() + 1 == tos.size() || rows.size() > 1);
        }
        // A party of one category stays in one row where there is room.
        if (!v.placed())
            QCOMPARE(v.notPlacedCount(), int(v.moves.size()));
    }

    // Applied: every visitor keeps as many seats; only the moved ones
    // changed; the placed visitors hold only seats the seating offers.
    SeatTable after = s.seats;
    reseat::apply(after, p);
    QCOMPARE(seatsPerVisitor(after), seatsPerVisitor(s.seats));
    for (int i = 1; i < after.size(); ++i) {
        QCOMPARE(after.at(i).number, reseat::numberIn(s.seats, i, variant));
        QCOMPARE(after.at(i).price, s.seats.at(i).price);
        const bool touched = given.contains(i) || p.moveOf(i);
        if (!touched)
            QCOMPARE(after.at(i).visitorId, s.seats.at(i).visitorId);
        if (after.at(i).visitorId > 0 && after.at(i).number == 0)
            QVERIFY(notPlaced.contains(after.at(i).visitorId));
    }
}

// A visitor who keeps some seats gets the others in the same row, beside
// them, though a row in front is nearer to the seats lost; with the row
// full, the nearest row is taken.
void TstReseating::besideTheSeatsKept()
{
    // Row 3 on benches: positions 1, 2, 13 and 14 are chairs that go.
    const BookingState s = stateWith({{1, 3, 1, 4}});
    const reseat::Proposal p = reseat::propose(s.seats, hall::AllChairs, hall::BenchesOnly);
    QCOMPARE(p.visitors.size(), 1);
    QCOMPARE(p.visitors.at(0).moves,
             (QVector<reseat::Move>{{seatAtPosition(3, 1), seatAtPosition(3, 5)}, {seatAtPosition(3, 2), seatAtPosition(3, 6)}}));

    Bookings crowded{{1, 3, 1, 4}, {2, 3, 5, 8}};
    const BookingState full = stateWith(crowded);
    const reseat::Proposal q = reseat::propose(full.seats, hall::AllChairs, hall::BenchesOnly);
    for (const reseat::VisitorMoves &v : q.visitors) {
        if (v.visitorId != 1)
            continue;
        for (const reseat::Move &m : v.moves)
            QVERIFY(qAbs(full.seats.at(m.to).row - 3) == 1);
    }
}

// A party whose row vanishes lands near where it sat: row 13 goes to
// row 12, the nearest row of its category; the operator can then change
// single seats, but never to a seat that is not free or of another category.
void TstReseating::changingTheProposal()
{
    const BookingState s = stateWith({{1, 13, 3, 3}, {2, 12, 2, 2}, {3, 3, 1, 1}});
    reseat::Proposal p = reseat::propose(s.seats, hall::AllChairs, hall::BenchesOnly);
    QCOMPARE(p.visitors.size(), 2);
    const reseat::VisitorMoves &party = p.visitors.at(0).visitorId == 1 ? p.visitors.at(0) : p.visitors.at(1);
    for (const reseat::Move &m : party.moves)
        QCOMPARE(s.seats.at(m.to).row, 12);

    const int from = party.moves.at(0).from;
    const int was = party.moves.at(0).to;
    const QVector<int> targets = reseat::possibleTargets(p, s.seats, from);
    QVERIFY(targets.contains(was));
    QVERIFY(!targets.contains(party.moves.at(1).to)); // given to the party's next seat
    QVERIFY(!targets.contains(seatAtPosition(12, 2)));         // booked by visitor 2
    QVERIFY(!targets.contains(seatAtPosition(12, 1)));         // a chair not offered on benches
    QVERIFY(!targets.contains(seatAtPosition(5, 5)));          // another category

    QString why;
    const reseat::Proposal before = p;
    QVERIFY(!reseat::changeMove(p, s.seats, from, seatAtPosition(12, 2), &why));
    QCOMPARE(why, QStringLiteral("Reihe 12 Platz 1 ist kein freier Platz derselben Kategorie in „Nur Bänke“."));
    QVERIFY(!reseat::changeMove(p, s.seats, from, party.moves.at(1).to, &why));
    QVERIFY(!reseat::changeMove(p, s.seats, from, seatAtPosition(5, 5), &why));
    QVERIFY(!reseat::changeMove(p, s.seats, seatAtPosition(5, 5), seatAtPosition(11, 5), &why));
    QCOMPARE(why, QStringLiteral("Reihe 5 Platz 5 muss nicht umgesetzt werden."));
    QCOMPARE(p.visitors.size(), before.visitors.size());
    QCOMPARE(p.moveOf(from)->to, was);

    QVERIFY(reseat::changeMove(p, s.seats, from, seatAtPosition(11, 6), &why));
    QCOMPARE(p.moveOf(from)->to, seatAtPosition(11, 6));
    QCOMPARE(reseat::check(p, s.seats), QString());
    QVERIFY(reseat::changeMove(p, s.seats, from, 0, &why));
    QCOMPARE(reseat::check(p, s.seats), QString());
    QCOMPARE(p.notPlaced(), QVector<qint32>{1});
    // The seat given up is free to give again.
    QVERIFY(reseat::possibleTargets(p, s.seats, party.moves.at(1).from).contains(seatAtPosition(11, 6)));
}

void TstReseating::staleOrWrongProposalsAreRefused()
{
    const BookingState s = stateWith({{1, 13, 3, 3}, {2, 3, 1, 1}});
    const reseat::Proposal good = reseat::propose(s.seats, hall::AllChairs, hall::BenchesOnly);
    QCOMPARE(reseat::check(good, s.seats), QString());
    // The visitors in the order of their first seat: row 3 before row 13.
    QCOMPARE(good.visitors.size(), 2);
    QCOMPARE(good.visitors.at(1).visitorId, 1);
    QCOMPARE(good.visitors.at(1).moves.size(), 3);

    // The seat given was booked by someone else since.
    SeatTable since = s.seats;
    since[good.visitors.at(1).moves.at(0).to].visitorId = 7;
    QVERIFY(!reseat::check(good, since).isEmpty());

    // A seat left out, a seat twice, a seat of another visitor.
    reseat::Proposal missing = good;
    missing.visitors[1].moves.removeLast();
    QVERIFY(!reseat::check(missing, s.seats).isEmpty());
    reseat::Proposal twice = good;
    twice.visitors[1].moves.append(twice.visitors[1].moves.first());
    QVERIFY(!reseat::check(twice, s.seats).isEmpty());
    reseat::Proposal other = good;
    std::swap(other.visitors[0].visitorId, other.visitors[1].visitorId);
    QVERIFY(!reseat::check(other, s.seats).isEmpty());
    reseat::Proposal sameSeat = good;
    sameSeat.visitors[1].moves[1].to = sameSeat.visitors[1].moves[0].to;
    QCOMPARE(reseat::check(sameSeat, s.seats).left(17), QStringLiteral("Reihe 13 Platz 4 "));
    reseat::Proposal nowhere = good;
    nowhere.toVariant = 7;
    QVERIFY(!reseat::check(nowhere, s.seats).isEmpty());

    // The document takes a proposal only for its own seating and bookings.
    ConcertDocument d;
    setUpDocument(d, [&](BookingState &st) { st = s; });
    const QByteArray bytes = d.serialized();
    QString error;
    reseat::Proposal fromOther = good;
    fromOther.fromVariant = hall::FewChairs;
    QVERIFY(!d.setVariantWithMoves(fromOther, &error));
    QCOMPARE(error, QStringLiteral("Der Vorschlag gilt für „Min. Bestuhlung“, gewählt ist „Max. Bestuhlung“."));
    QVERIFY(!d.setVariantWithMoves(missing, &error));
    QVERIFY(!d.setVariantWithMoves(reseat::propose(s.seats, hall::AllChairs, hall::AllChairs), &error));
    QCOMPARE(d.serialized(), bytes);
    QCOMPARE(d.undoStack()->count(), 0);
    QCOMPARE(d.variant(), int(hall::AllChairs));
}

void TstReseating::switchingWithMovesIsOneStep()
{
    Bookings bookings = fillRows({11, 12}, hall::BenchesOnly, 3);
    bookings << Booking{1, 13, 1, 4} << Booking{2, 14, 1, 2} << Booking{3, 3, 1, 2};
    ConcertDocument d;
    setUpDocument(d, [&](BookingState &st) { st = stateWith(bookings); });
    const QByteArray before = d.serialized();
    QVERIFY(d.reseatQuestion(hall::BenchesOnly).startsWith(QStringLiteral("8 gebuchte Plätze gibt es in „Nur Bänke“ nicht: ")));
    const reseat::Proposal p = d.proposeReseating(hall::BenchesOnly);
    QCOMPARE(p.placedCount(), 4);

    QSignalSpy changes(&d, &ConcertDocument::changed);
    QString error;
    QVERIFY2(d.setVariantWithMoves(p, &error), qPrintable(error));
    QCOMPARE(changes.size(), 1);
    const DocumentChange change = changes.at(0).at(0).value<DocumentChange>();
    QVERIFY(change.has(DocumentChange::Variant) && change.has(DocumentChange::Seats));
    QVERIFY(change.seats.isEmpty()); // every seat has its number anew
    QCOMPARE(d.undoStack()->count(), 1);
    QCOMPARE(d.undoStack()->undoText(), QStringLiteral("Bestuhlung „Nur Bänke“ gewählt, 4 Plätze umgesetzt"));
    QCOMPARE(d.variant(), int(hall::BenchesOnly));
    SeatTable expected = stateWith(bookings).seats;
    reseat::apply(expected, p);
    const QByteArray after = d.serialized();
    for (int i = 1; i < expected.size(); ++i) {
        QCOMPARE(d.seats().at(i).visitorId, expected.at(i).visitorId);
        QCOMPARE(d.seats().at(i).number, expected.at(i).number);
    }
    // Visitor 1 (four seats, three free) stays where it was, without numbers.
    QCOMPARE(d.seats().at(seatAtPosition(13, 1)).visitorId, 1);

    d.undoStack()->undo();
    QCOMPARE(d.serialized(), before);
    QCOMPARE(d.variant(), int(hall::AllChairs));
    d.undoStack()->redo();
    QCOMPARE(d.serialized(), after);
    QCOMPARE(d.variant(), int(hall::BenchesOnly));

    // Switching on regardless stays as it was: the bookings keep their seats.
    d.undoStack()->undo();
    d.setVariant(hall::BenchesOnly);
    QCOMPARE(d.seats().at(seatAtPosition(3, 1)).visitorId, 3);
    QCOMPARE(d.seats().at(seatAtPosition(3, 1)).number, 0);
}

QTEST_GUILESS_MAIN(TstReseating)
#include "tst_reseating.moc"
