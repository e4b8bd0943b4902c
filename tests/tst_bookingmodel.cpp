// The rules of the bookings, on the model alone: what a click on a seat does
// in each mode, the visitor commands, the prices, the variant, reading and
// saving, and that every change is announced with what it touched.
#include "concertdocument.h"
#include "documentsetup.h"
#include "testdata.h"

#include "collation.h"

#include <QFile>
#include <QSignalSpy>
#include <QUndoStack>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

Q_DECLARE_METATYPE(ConcertDocument::SeatModes)

namespace {

// Three visitors (Ids 1, 2, 5); seat 3 booked by the visitor with Id 2.
struct Booked
{
    ConcertDocument model;
    const BookingState &s = model.state();
    Booked()
    {
        setUp([](BookingState &st) {
            st.visitors.append(person(1, QStringLiteral("Anna")));
            st.visitors.append(person(2, QStringLiteral("Bernd")));
            st.visitors.append(person(5, QStringLiteral("Carla")));
            st.seats[3].visitorId = 2;
        });
    }
    // Sets the bookings up as a restored run would leave them.
    template<class Change>
    void setUp(Change change)
    {
        setUpDocument(model, change);
    }
};

// The seat clicked: free, the current visitor's own, another visitor's, or
// one the seating does not offer.
enum SeatState { Free, Own, Other, NotOffered };

// A chair the seating does not offer.
int firstNotOffered(const SeatTable &seats)
{
    for (int i = 1; i < seats.size(); ++i) {
        if (seats[i].number == 0)
            return i;
    }
    return -1;
}

} // namespace

class TstConcertDocument : public QObject
{
    Q_OBJECT
private slots:
    void rightClick_data();
    void rightClick();
    void leftClickSelectsBookedSeatsVisitor_data();
    void leftClickSelectsBookedSeatsVisitor();
    void changesAreAnnouncedOnce();
    void newAndDeleteVisitor();
    void editsReachOnlyTheCurrentVisitor();
    void sortsKeepTheCurrentVisitor();
    void pricesAndVariant();
    void categoryPriceReachesItsOwnCategory_data();
    void categoryPriceReachesItsOwnCategory();
    void readingShowsTheSeatsPrices();
    void readingIsAllOrNothing();
    void unsavedChangesFollowTheBytes();
    void undoRedoGiveBackTheBytes_data();
    void undoRedoGiveBackTheBytes();
    void typingIsOneStepUntilTheFieldIsLeft();
    void undoneSinceSavingIsUnsaved();
    void undoneReadingGivesBackTheFile();
    void readingTakesTheFilesSeating_data();
    void readingTakesTheFilesSeating();
    void backupIsNotReadAsAList();
    void redoneReadingAfterASaveIsUnsaved();
    void importKeepsTheConcertsFile();
    void stepsHoldOnlyTheChange();
    void undoBudgetDropsTheOldestSteps();
};

void TstConcertDocument::rightClick_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<ConcertDocument::SeatModes>("modes");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("visitorIdAfter");
    QTest::addColumn<bool>("editPrice");

    using M = ConcertDocument;
    const M::SeatModes reserve = M::ReserveMode, freeing = M::FreeMode, price = M::PriceMode;
    const M::SeatModes move = M::ReserveMode | M::FreeMode;
    // Visitor 1 (Id 1) current, or none (0).
    QTest::newRow("reserve free seat") << int(Free) << reserve << 1 << 1 << false;
    QTest::newRow("reserve free seat, no visitor") << int(Free) << reserve << 0 << 0 << false;
    QTest::newRow("reserve own seat") << int(Own) << reserve << 1 << 1 << false;
    QTest::newRow("reserve another's seat") << int(Other) << reserve << 1 << 2 << false;
    QTest::newRow("reserve seat not offered") << int(NotOffered) << reserve << 1 << 1 << false;
    QTest::newRow("free own seat") << int(Own) << freeing << 1 << 0 << false;
    QTest::newRow("free another's seat") << int(Other) << freeing << 1 << 0 << false;
    QTest::newRow("free another's seat, no visitor") << int(Other) << freeing << 0 << 0 << false;
    QTest::newRow("free a free seat") << int(Free) << freeing << 1 << 0 << false;
    QTest::newRow("move another's seat") << int(Other) << move << 1 << 1 << false;
    QTest::newRow("move another's seat, no visitor") << int(Other) << move << 0 << 0 << false;
    QTest::newRow("price a booked seat") << int(Other) << price << 1 << 2 << true;
    QTest::newRow("price and reserve") << int(Free) << (reserve | price) << 1 << 1 << true;
    QTest::newRow("no mode") << int(Other) << M::SeatModes() << 1 << 2 << false;
}

void TstConcertDocument::rightClick()
{
    QFETCH(int, state);
    QFETCH(ConcertDocument::SeatModes, modes);
    QFETCH(int, current);
    QFETCH(int, visitorIdAfter);
    QFETCH(bool, editPrice);

    Booked b;
    b.model.setVariant(hall::BenchesOnly);
    const int seat = state == NotOffered ? firstNotOffered(b.s.seats) : 3;
    QVERIFY(seat > 0);
    QCOMPARE(firstNotOffered(b.s.seats) == 3, false);
    b.setUp([&](BookingState &st) { st.seats[seat].visitorId = state == Free || state == NotOffered ? 0 : (state == Own ? 1 : 2); });
    b.model.setCurrent(current);
    const qint32 before = b.s.seats[seat].visitorId;
    QSignalSpy spy(&b.model, &ConcertDocument::changed);

    const ConcertDocument::SeatClick click = b.model.clickSeat(seat, Qt::RightButton, modes);
    QCOMPARE(b.s.seats[seat].visitorId, visitorIdAfter);
    QCOMPARE(click.changedBooking, visitorIdAfter != before);
    QCOMPARE(click.editPrice, editPrice);
    QCOMPARE(click.selectedVisitor, 0);
    QCOMPARE(spy.count(), visitorIdAfter != before ? 1 : 0);
    // No other seat changes.
    for (int i = 1; i < b.s.seats.size(); ++i) {
        if (i != seat && i != 3)
            QCOMPARE(b.s.seats[i].visitorId, 0);
    }
}

void TstConcertDocument::leftClickSelectsBookedSeatsVisitor_data()
{
    QTest::addColumn<int>("visitorId");
    QTest::addColumn<int>("selected");
    QTest::newRow("free seat") << 0 << 0;
    QTest::newRow("visitor with Id 5 at index 3") << 5 << 3;
    QTest::newRow("number of no visitor") << 77 << 0;
}

void TstConcertDocument::leftClickSelectsBookedSeatsVisitor()
{
    QFETCH(int, visitorId);
    QFETCH(int, selected);
    Booked b;
    b.setUp([&](BookingState &st) { st.seats[40].visitorId = visitorId; });
    b.model.setCurrent(1);
    // The modes do not matter to a left click, and it changes no booking.
    const ConcertDocument::SeatClick click = b.model.clickSeat(
        40, Qt::LeftButton, ConcertDocument::ReserveMode | ConcertDocument::FreeMode | ConcertDocument::PriceMode);
    QCOMPARE(click.selectedVisitor, selected);
    QVERIFY(!click.changedBooking && !click.editPrice);
    QCOMPARE(b.s.seats[40].visitorId, visitorId);
    QCOMPARE(b.model.currentIndex(), 1); // selecting is the window's step
    // Outside the seat table nothing happens.
    QCOMPARE(b.model.clickSeat(-1, Qt::LeftButton, {}).selectedVisitor, 0);
    QCOMPARE(b.model.clickSeat(181, Qt::RightButton, ConcertDocument::FreeMode).changedBooking, false);
}

void TstConcertDocument::changesAreAnnouncedOnce()
{
    Booked b;
    QSignalSpy spy(&b.model, &ConcertDocument::changed);
    // Whether the concert is saved is part of every step's news.
    const auto last = [&spy] {
        return spy.takeLast().at(0).value<DocumentChange>().what & ~ConcertDocument::Changes(ConcertDocument::FileChanged);
    };

    b.model.newVisitor();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(last(), ConcertDocument::VisitorsChanged | ConcertDocument::VisitorListChanged | ConcertDocument::CurrentChanged);
    b.model.setName(QStringLiteral("Dora"));
    QCOMPARE(last(), ConcertDocument::Changes(ConcertDocument::VisitorsChanged));
    b.model.setName(QStringLiteral("Dora")); // the same text changes nothing
    QCOMPARE(spy.count(), 0);
    b.model.setCurrent(4);                   // already current
    QCOMPARE(spy.count(), 0);
    b.model.setCurrent(2);
    QCOMPARE(last(), ConcertDocument::Changes(ConcertDocument::CurrentChanged));
    b.model.setSeatPrice(9, 12.5);
    QCOMPARE(last(), ConcertDocument::Changes(ConcertDocument::SeatsChanged));
    b.model.setSeatPrice(9, 12.5);
    QCOMPARE(spy.count(), 0);
    b.model.setVariant(hall::FewChairs);
    QCOMPARE(last(), ConcertDocument::VariantChanged | ConcertDocument::SeatsChanged);
    b.model.setCategoryPrice(1, 10, false);
    QCOMPARE(last(), ConcertDocument::PricesChanged | ConcertDocument::SeatsChanged);
    b.model.deleteVisitor(2);
    QCOMPARE(last(), ConcertDocument::VisitorsChanged | ConcertDocument::VisitorListChanged | ConcertDocument::SeatsChanged
                         | ConcertDocument::CurrentChanged);
    QCOMPARE(spy.count(), 0);
}

void TstConcertDocument::newAndDeleteVisitor()
{
    Booked b;
    // A new visitor takes the next free number and becomes current.
    QCOMPARE(b.model.newVisitor(), 4);
    QCOMPARE(b.s.visitors[4].id, 4);
    QCOMPARE(b.model.newVisitor(), 5);
    QCOMPARE(b.s.visitors[5].id, 6); // 5 is taken
    QVERIFY(b.model.deleteVisitor(5));
    QCOMPARE(b.model.currentIndex(), 4);

    // Deleting frees the visitor's seats; the last visitor becomes current.
    b.setUp([&](BookingState &st) { st.seats[7].visitorId = 2; });
    QVERIFY(b.model.deleteVisitor(2));
    QCOMPARE(b.s.seats[3].visitorId, 0);
    QCOMPARE(b.s.seats[7].visitorId, 0);
    QCOMPARE(b.model.visitorCount(), 3);
    QCOMPARE(b.model.currentIndex(), 3);
    QCOMPARE(b.model.currentVisitor().id, 4);
    QCOMPARE(b.s.visitors[2].name, QStringLiteral("Carla"));

    QVERIFY(!b.model.deleteVisitor(0)); // the placeholder stays
    QVERIFY(!b.model.deleteVisitor(9));
    while (b.model.visitorCount() > 0)
        QVERIFY(b.model.deleteVisitor(1));
    QCOMPARE(b.model.currentIndex(), 0);
    QCOMPARE(b.s.visitors.size(), 1);
}

void TstConcertDocument::editsReachOnlyTheCurrentVisitor()
{
    Booked b;
    b.model.setName(QStringLiteral("niemand")); // no visitor current
    QVERIFY(std::all_of(b.s.visitors.cbegin(), b.s.visitors.cend(),
                        [](const Visitor &p) { return p.name != QStringLiteral("niemand"); }));
    b.model.setCurrent(2);
    b.model.setName(QStringLiteral("Bernd B."));
    b.model.setPlace(QStringLiteral("Husum"));
    b.model.setRemark(QStringLiteral("Tel. 123"));
    QCOMPARE(b.s.visitors[2].name, QStringLiteral("Bernd B."));
    QCOMPARE(b.s.visitors[2].place, QStringLiteral("Husum"));
    QCOMPARE(b.s.visitors[2].remark, QStringLiteral("Tel. 123"));
    QCOMPARE(b.s.visitors[1].name, QStringLiteral("Anna"));
    QCOMPARE(b.model.currentVisitor().id, 2);
}

void TstConcertDocument::sortsKeepTheCurrentVisitor()
{
    Booked b;
    b.setUp([&](BookingState &st) { st.visitors[1].name = QStringLiteral("Zeder"); });
    b.model.setCurrent(1);
    b.model.sortByName(userCollator());
    QCOMPARE(b.s.visitors[1].name, QStringLiteral("Bernd"));
    QCOMPARE(b.model.currentVisitor().name, QStringLiteral("Zeder"));
    QCOMPARE(b.model.currentIndex(), 3);
    b.model.sortById();
    QCOMPARE(b.s.visitors[1].id, 1);
    QCOMPARE(b.model.currentIndex(), 1);
    QCOMPARE(b.s.seats[3].visitorId, 2); // bookings name visitors by number
}

void TstConcertDocument::pricesAndVariant()
{
    Booked b;
    b.model.setCategoryPrice(1, 30, false);
    b.model.setCategoryPrice(2, 25, false);
    b.model.setCategoryPrice(3, 15, false);
    QCOMPARE(b.s.seats[1].price, 30.0f);   // row 1
    QCOMPARE(b.s.seats[80].price, 25.0f);  // a middle row
    QCOMPARE(b.s.seats[180].price, 15.0f); // row 15
    QCOMPARE(b.model.categoryPrice(3), 15.0);
    // A seat price is kept in whole cents.
    b.model.setSeatPrice(5, 8.499);
    QCOMPARE(b.s.seats[5].price, 8.5f);

    // The variant renumbers the seats and keeps bookings and prices.
    const SeatTable before = b.s.seats;
    b.model.setVariant(hall::BenchesOnly);
    QCOMPARE(b.model.variant(), int(hall::BenchesOnly));
    QCOMPARE(b.s.seats[3].visitorId, 2);
    QCOMPARE(b.s.seats[5].price, 8.5f);
    QVERIFY(firstNotOffered(b.s.seats) > 0);
    b.model.setVariant(7); // no such seating
    QCOMPARE(b.model.variant(), int(hall::BenchesOnly));
    b.model.setVariant(hall::AllChairs);
    for (int i = 1; i < before.size(); ++i)
        QCOMPARE(b.s.seats[i].number, before[i].number);
}

void TstConcertDocument::categoryPriceReachesItsOwnCategory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("alsoOwn");
    QTest::newRow("category 1, own prices kept") << 1 << false;
    QTest::newRow("category 1, own prices too") << 1 << true;
    QTest::newRow("category 3, own prices kept") << 3 << false;
    QTest::newRow("category 3, own prices too") << 3 << true;
}

// Seats of all three categories, some booked, some with a price of their
// own: a category's new price reaches that category only, and its own-priced
// seats only when the operator agrees. Booked seats count like free ones.
void TstConcertDocument::categoryPriceReachesItsOwnCategory()
{
    QFETCH(int, category);
    QFETCH(bool, alsoOwn);
    Booked b;
    QVector<int> ofCategory, others;
    for (int i = 1; i < b.s.seats.size(); ++i)
        (b.s.seats[i].category == category ? ofCategory : others).append(i);
    const int booked = ofCategory[0], own = ofCategory[1], bookedOwn = ofCategory[2];
    b.setUp([&](BookingState &st) { st.seats[booked].visitorId = 1; });
    b.setUp([&](BookingState &st) { st.seats[bookedOwn].visitorId = 2; });
    b.model.setSeatPrice(own, 35);
    b.model.setSeatPrice(bookedOwn, 12.5);
    b.model.setSeatPrice(others[0], 9); // another category's own price
    QCOMPARE(b.model.ownPriceSeats(category), 2);
    const SeatTable before = b.s.seats;

    b.model.setCategoryPrice(category, 22.5, alsoOwn);
    QCOMPARE(b.model.categoryPrice(category), 22.5);
    QCOMPARE(b.s.seats[booked].price, 22.5f);
    QCOMPARE(b.s.seats[own].price, alsoOwn ? 22.5f : 35.0f);
    QCOMPARE(b.s.seats[bookedOwn].price, alsoOwn ? 22.5f : 12.5f);
    for (int i : others)
        QCOMPARE(b.s.seats[i].price, before[i].price);
    for (int i = 1; i < b.s.seats.size(); ++i)
        QCOMPARE(b.s.seats[i].visitorId, before[i].visitorId);
    QCOMPARE(b.model.ownPriceSeats(category), alsoOwn ? 0 : 2);
}

// After a reading each category shows the price most of its seats have; no
// seat changes for it.
void TstConcertDocument::readingShowsTheSeatsPrices()
{
    ConcertDocument model;
    QString error;
    QVERIFY2(model.read(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), &error), qPrintable(error));
    QCOMPARE(model.categoryPrice(1), 20.0);
    QCOMPARE(model.categoryPrice(2), 20.0);
    QCOMPARE(model.categoryPrice(3), 15.0);
    QVERIFY(!model.hasUnsavedChanges());
    // The seat priced by hand in the file stays its own.
    QCOMPARE(model.ownPriceSeats(1), 1);
}

void TstConcertDocument::readingIsAllOrNothing()
{
    QTemporaryDir dir;
    Booked b;
    b.model.setCurrent(1);
    const QByteArray before = b.model.serialized();
    QSignalSpy spy(&b.model, &ConcertDocument::changed);
    QString error;
    QVERIFY(!b.model.read(dir.filePath(QStringLiteral("fehlt.csv")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(b.model.serialized(), before);
    QCOMPARE(b.model.currentIndex(), 1);
    QCOMPARE(spy.count(), 0);

    // A good file replaces everything, ends on its last visitor and counts
    // as saved.
    {
        ConcertDocument other;
        other.newVisitor();
        other.newVisitor();
        QVERIFY(other.save(dir.filePath(QStringLiteral("zwei.csv")), &error));
    }
    QVERIFY2(b.model.read(dir.filePath(QStringLiteral("zwei.csv")), &error), qPrintable(error));
    QCOMPARE(b.model.visitorCount(), 2);
    QCOMPARE(b.model.currentIndex(), 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeLast().at(0).value<DocumentChange>().what, ConcertDocument::Changes(ConcertDocument::EverythingChanged));
    QVERIFY(!b.model.hasUnsavedChanges());
}

void TstConcertDocument::unsavedChangesFollowTheBytes()
{
    QTemporaryDir dir;
    ConcertDocument model;
    QVERIFY(!model.hasUnsavedChanges());
    model.newVisitor();
    QVERIFY(model.hasUnsavedChanges());
    QString error;
    const QString file = dir.filePath(QStringLiteral("daten.csv"));
    QVERIFY(model.save(file, &error));
    QCOMPARE(fileBytes(file), model.serialized());
    QVERIFY(!model.hasUnsavedChanges());
    // A failed save keeps the changes unsaved.
    model.setName(QStringLiteral("Anna"));
    QVERIFY(!model.save(dir.path(), &error));
    QVERIFY(model.hasUnsavedChanges());
    // Undoing a change by hand is no change.
    model.setName(QString());
    QVERIFY(!model.hasUnsavedChanges());
}

namespace {

using Action = std::function<void(ConcertDocument &, const QString &dir)>;

} // namespace

Q_DECLARE_METATYPE(Action)

void TstConcertDocument::undoRedoGiveBackTheBytes_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("text");
    using M = ConcertDocument;
    const auto right = [](int seat, M::SeatModes modes) {
        return [=](M &m, const QString &) { m.clickSeat(seat, Qt::RightButton, modes); };
    };
    QTest::newRow("reserve") << Action(right(37, M::ReserveMode)) << "Reihe 4 Platz 3 reserviert";
    QTest::newRow("free") << Action(right(3, M::FreeMode)) << "Reihe 1 Platz 3 freigegeben";
    QTest::newRow("move") << Action(right(3, M::FreeMode | M::ReserveMode)) << "Reihe 1 Platz 3 umgebucht";
    QTest::newRow("seat price") << Action([](M &m, const QString &) { m.setSeatPrice(9, 12.5); })
                                << "Preis von Reihe 2 Platz 1 geändert";
    QTest::newRow("category price") << Action([](M &m, const QString &) { m.setCategoryPrice(2, 17.5, true); })
                                    << "Preis der Kategorie 2 geändert";
    QTest::newRow("variant") << Action([](M &m, const QString &) { m.setVariant(hall::BenchesOnly); })
                             << "Bestuhlung „Nur Bänke“ gewählt";
    QTest::newRow("new visitor") << Action([](M &m, const QString &) { m.newVisitor(); }) << "Neuer Besucher";
    QTest::newRow("delete visitor") << Action([](M &m, const QString &) { m.deleteVisitor(2); })
                                    << "Besucher „Bernd“ gelöscht";
    QTest::newRow("name") << Action([](M &m, const QString &) { m.setName(QStringLiteral("Anne")); })
                          << "Name geändert";
    QTest::newRow("place") << Action([](M &m, const QString &) { m.setPlace(QStringLiteral("Husum")); })
                           << "Ort geändert";
    QTest::newRow("remark") << Action([](M &m, const QString &) { m.setRemark(QStringLiteral("Tel.")); })
                            << "Bemerkung geändert";
    QTest::newRow("sort by name") << Action([](M &m, const QString &) { m.sortByName(userCollator()); })
                                  << "Nach Namen sortiert";
    QTest::newRow("sort by number") << Action([](M &m, const QString &) { m.sortById(); }) << "Nach Nummer sortiert";
    QTest::newRow("reading") << Action([](M &m, const QString &dir) {
        QString error;
        QVERIFY(m.read(dir + QStringLiteral("/andere.csv"), &error));
    }) << "Datei „andere.csv“ gelesen";
    QTest::newRow("title") << Action([](M &m, const QString &) { m.setTitle2(QStringLiteral("9.9.2024 19 Uhr")); })
                           << "Titel geändert";
}

// Each kind of change, undone and redone, gives back exactly the bytes that
// saving gave before and after it.
void TstConcertDocument::undoRedoGiveBackTheBytes()
{
    QFETCH(Action, action);
    QFETCH(QString, text);
    QTemporaryDir dir;
    {
        ConcertDocument other;
        other.newVisitor();
        other.setName(QStringLiteral("Zoe"));
        QString error;
        QVERIFY(other.save(dir.filePath(QStringLiteral("andere.csv")), &error));
    }
    Booked b;
    // Neither in name nor in number order, so that both sorts change it.
    b.setUp([&](BookingState &st) {
        st.visitors[1].name = QStringLiteral("Zeder");
        std::swap(st.visitors[1], st.visitors[3]);
    });
    b.model.setCurrent(1);
    QString error;
    QVERIFY(b.model.save(dir.filePath(QStringLiteral("eigene.csv")), &error));
    const QByteArray before = b.model.serialized();
    const BookingState stateBefore = b.s;
    // The file name and the titles are part of the concert as well.
    const QStringList aroundBefore = {b.model.fileName(), b.model.title1(), b.model.title2()};

    action(b.model, dir.path());
    const QByteArray after = b.model.serialized();
    const QStringList aroundAfter = {b.model.fileName(), b.model.title1(), b.model.title2()};
    QVERIFY(after != before || aroundAfter != aroundBefore);
    QCOMPARE(b.model.undoStack()->count(), 1);
    QCOMPARE(b.model.undoStack()->undoText(), text);

    QSignalSpy spy(&b.model, &ConcertDocument::changed);
    b.model.undoStack()->undo();
    QCOMPARE(b.model.serialized(), before);
    QCOMPARE(b.model.categoryPrice(2), stateBefore.categoryPrices[1]);
    QCOMPARE(b.model.variant(), stateBefore.variant);
    QCOMPARE(b.model.currentIndex(), stateBefore.currentIndex);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(QStringList({b.model.fileName(), b.model.title1(), b.model.title2()}), aroundBefore);
    QVERIFY(!b.model.hasUnsavedChanges());
    b.model.undoStack()->redo();
    QCOMPARE(b.model.serialized(), after);
    QCOMPARE(QStringList({b.model.fileName(), b.model.title1(), b.model.title2()}), aroundAfter);
    b.model.undoStack()->undo();
    QCOMPARE(b.model.serialized(), before);
    QCOMPARE(QStringList({b.model.fileName(), b.model.title1(), b.model.title2()}), aroundBefore);
}

// Undoing a reading gives back the concert's file and what was known of the
// files: a save then asks before it replaces the file read last.
void TstConcertDocument::undoneReadingGivesBackTheFile()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("konzert.csv"));
    const QString second = dir.filePath(QStringLiteral("andere.csv"));
    QString error;
    QVERIFY(saveConcertOf(1, first));
    QVERIFY(saveConcertOf(3, second));
    ConcertDocument d;
    QVERIFY(d.read(first, &error));
    QVERIFY(d.read(second, &error));
    QCOMPARE(d.fileName(), second);
    QVERIFY(!d.wouldReplaceUnknownFile(second));
    d.undoStack()->undo();
    QCOMPARE(d.visitorCount(), 1);
    QCOMPARE(d.fileName(), first);
    QVERIFY(!d.hasUnsavedChanges()); // the state is the first file's
    QVERIFY(!d.wouldReplaceUnknownFile(first));
    QVERIFY(d.wouldReplaceUnknownFile(second));
    d.undoStack()->redo();
    QCOMPARE(d.fileName(), second);
    QVERIFY(!d.wouldReplaceUnknownFile(second));
}

void TstConcertDocument::readingTakesTheFilesSeating_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("shown");
    const int all[] = {hall::BenchesOnly, hall::FewChairs, hall::AllChairs};
    for (int saved : all)
        for (int shown : all)
            QTest::addRow("saved %d, shown %d", saved, shown) << saved << shown;
}

// A file saved in one seating and read while another is shown keeps the
// numbers its tickets were printed with: reading takes the file's seating,
// the concert is as its file holds it, and undo gives the seating back.
void TstConcertDocument::readingTakesTheFilesSeating()
{
    QFETCH(int, saved);
    QFETCH(int, shown);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("konzert.csv"));
    QString error;
    {
        ConcertDocument writer;
        writer.setVariant(saved);
        writer.newVisitor();
        // A seat every seating offers, and one only some do.
        for (int seat : {1, 60, 120, 175})
            writer.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode);
        QVERIFY2(writer.save(file, &error), qPrintable(error));
    }
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    ConcertDocument d;
    d.setVariant(shown);
    QVERIFY2(d.read(file, &error), qPrintable(error));
    QCOMPARE(d.variant(), saved);
    QCOMPARE(d.serialized(), bytes);
    QVERIFY(!d.hasUnsavedChanges());
    d.undoStack()->undo();
    QCOMPARE(d.variant(), shown);
}

// A backup is refused for reading, with what to do instead, and nothing
// changes: read as a visitor list it would make visitors of seat lines.
void TstConcertDocument::backupIsNotReadAsAList()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("konzert.csv"));
    QVERIFY(saveConcertOf(2, file));
    QVERIFY(saveConcertOf(3, file)); // now konzert.csv.bak holds the first
    ConcertDocument d;
    QString error;
    QVERIFY(d.read(file, &error));
    const QByteArray before = d.serialized();
    QVERIFY(!d.read(file + QStringLiteral(".bak"), &error));
    QCOMPARE(error, QStringLiteral("„konzert.csv.bak“ ist eine Sicherungskopie; zum Lesen bitte als .csv-Datei kopieren"));
    QCOMPARE(d.serialized(), before);
    QCOMPARE(d.fileName(), file);
}

// A reading redone after a save since shows what the file held when it was
// read, not what it holds now: that counts as unsaved, and the concert's
// own file is still known as it is.
void TstConcertDocument::redoneReadingAfterASaveIsUnsaved()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("konzert.csv"));
    QString error;
    QVERIFY(saveConcertOf(2, file));
    ConcertDocument d;
    QVERIFY(d.read(file, &error));
    QVERIFY(d.deleteVisitor(2));
    QVERIFY(d.save(file, &error));
    QVERIFY(!d.hasUnsavedChanges());
    d.undoStack()->undo(); // the visitor is back
    d.undoStack()->undo(); // the reading is undone
    d.undoStack()->redo(); // and done again: two visitors, the file holds one
    QCOMPARE(d.visitorCount(), 2);
    QVERIFY(d.hasUnsavedChanges());
    QVERIFY(!d.wouldReplaceUnknownFile(file));
    d.undoStack()->redo();
    QVERIFY(!d.hasUnsavedChanges());
}

// A visitor list read in replaces the visitors but is not the concert's
// file: the concert keeps its own, and the list's visitors count as unsaved.
void TstConcertDocument::importKeepsTheConcertsFile()
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("konzert.csv"));
    const QString list = dir.filePath(QStringLiteral("liste.txt"));
    QString error;
    QVERIFY(saveConcertOf(1, own));
    QFile out(list);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("Meier, Anna;Husum;;2\r\nHansen, Maike;Kiel;;1\r\n");
    out.close();
    ConcertDocument d;
    QVERIFY(d.read(own, &error));
    QVERIFY2(d.read(list, &error), qPrintable(error));
    QCOMPARE(d.visitorCount(), 2);
    QCOMPARE(d.fileName(), own);
    QVERIFY(d.hasUnsavedChanges());
    QVERIFY(d.wouldReplaceUnknownFile(list));
}

// The steps hold only what changed: at 10,000 visitors a reservation or a
// typed name takes a few hundred bytes, not a copy of the concert.
void TstConcertDocument::stepsHoldOnlyTheChange()
{
    ConcertDocument d;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gross.txt"));
    {
        QByteArray bytes;
        for (int i = 1; i <= 10000; ++i)
            bytes += "Besucherin Nummer " + QByteArray::number(i) + ";Husum;Tel. 04841 " + QByteArray::number(i) + ";1\r\n";
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QString error;
    QVERIFY2(d.read(file, &error), qPrintable(error));
    d.undoStack()->clear();
    for (int i = 1; i <= 100; ++i) {
        d.setCurrent(i);
        d.clickSeat(i, Qt::RightButton, ConcertDocument::ReserveMode);
        d.setName(QStringLiteral("Neuer Name %1").arg(i));
        d.endEditStep();
    }
    QCOMPARE(d.undoStack()->count(), 200);
    // Ten times the goal of 1 KB a step, so the bound never flickers.
    QVERIFY2(d.undoBytes() < 200 * 10 * 1024, qPrintable(QString::number(d.undoBytes())));
#if !defined(__SANITIZE_ADDRESS__)
    // The heap agrees with the steps' own count.
    const auto heap = [] { return qint64(mallinfo2().uordblks); };
    const qint64 start = heap();
    for (int i = 101; i <= 300; ++i) {
        d.setCurrent(i);
        d.clickSeat(i % 180 + 1, Qt::RightButton, ConcertDocument::ReserveMode | ConcertDocument::FreeMode);
        d.setName(QStringLiteral("Noch ein Name %1").arg(i));
        d.endEditStep();
    }
    const qint64 perStep = (heap() - start) / 400;
    qInfo("heap per step at 10,000 visitors: %lld bytes (own count: %lld)", perStep, d.undoBytes() / d.undoStack()->count());
    QVERIFY2(perStep < 10 * 1024, qPrintable(QString::number(perStep)));
#endif
}

// Beyond its budget the stack lets go of its oldest steps, says so once,
// and what stays still undoes to the right bytes.
void TstConcertDocument::undoBudgetDropsTheOldestSteps()
{
    Booked b;
    QSignalSpy notices(&b.model, &ConcertDocument::notice);
    b.model.setUndoBudget(20 * 1024);
    b.model.setCurrent(1);
    QVector<QByteArray> states{b.model.serialized()};
    for (int i = 1; i <= 180; ++i) {
        b.model.clickSeat(i, Qt::RightButton, ConcertDocument::ReserveMode | ConcertDocument::FreeMode);
        states.append(b.model.serialized());
    }
    QVERIFY(b.model.undoBytes() <= 20 * 1024);
    const int kept = b.model.undoStack()->count();
    QVERIFY(kept > 10 && kept < 180);
    QCOMPARE(notices.count(), 1);
    while (b.model.undoStack()->canUndo())
        b.model.undoStack()->undo();
    QCOMPARE(b.model.serialized(), states.at(180 - kept));
    while (b.model.undoStack()->canRedo())
        b.model.undoStack()->redo();
    QCOMPARE(b.model.serialized(), states.last());
}

void TstConcertDocument::typingIsOneStepUntilTheFieldIsLeft()
{
    Booked b;
    b.model.setCurrent(1);
    b.model.undoStack()->clear();
    for (const QString &typed : {QStringLiteral("A"), QStringLiteral("An"), QStringLiteral("Ann")})
        b.model.setName(typed);
    QCOMPARE(b.model.undoStack()->count(), 1);
    b.model.setPlace(QStringLiteral("H")); // another field is another step
    b.model.setPlace(QStringLiteral("Hu"));
    QCOMPARE(b.model.undoStack()->count(), 2);
    b.model.endEditStep(); // the field was left
    b.model.setPlace(QStringLiteral("Hus"));
    QCOMPARE(b.model.undoStack()->count(), 3);
    b.model.setCurrent(2); // another visitor's name is another step
    b.model.setName(QStringLiteral("B"));
    QCOMPARE(b.model.undoStack()->count(), 4);
    // A sort that changes nothing is no step.
    b.model.sortById();
    QCOMPARE(b.model.undoStack()->count(), 4);

    b.model.undoStack()->undo();
    b.model.undoStack()->undo();
    QCOMPARE(b.s.visitors[1].place, QStringLiteral("Hu"));
    b.model.undoStack()->undo();
    QVERIFY(b.s.visitors[1].place.isEmpty());
    b.model.undoStack()->undo();
    QCOMPARE(b.s.visitors[1].name, QStringLiteral("Anna"));
}

// A save does not clear the history; what was undone since then is unsaved.
void TstConcertDocument::undoneSinceSavingIsUnsaved()
{
    QTemporaryDir dir;
    ConcertDocument model;
    model.newVisitor();
    model.clickSeat(5, Qt::RightButton, ConcertDocument::ReserveMode);
    QString error;
    QVERIFY(model.save(dir.filePath(QStringLiteral("d.csv")), &error));
    QCOMPARE(model.undoStack()->count(), 2);
    model.undoStack()->undo();
    QVERIFY(model.hasUnsavedChanges());
    model.undoStack()->redo();
    QVERIFY(!model.hasUnsavedChanges());
}

QTEST_GUILESS_MAIN(TstConcertDocument)
#include "tst_bookingmodel.moc"
