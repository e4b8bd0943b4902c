// Every kind of change of the concert as one undo step: done, undone and
// redone, it gives back the saved bytes (and what saving does not hold: the
// admissions, titles, file and current visitor) and announces the same change.
#include "concertdocument.h"
#include "documentsetup.h"
#include "testdata.h"

#include "collation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

using Action = std::function<void(ConcertDocument &, const QString &dir)>;

// Everything a step may change, saved or not.
struct Snapshot
{
    // The document's saved form, compared byte for byte.
    QByteArray bytes;
    QHash<int, qint64> admitted;
    QStringList around; // file, titles
    int current = 0;
    int variant = 0;
    std::array<double, 3> prices{};

    // Combines the saved bytes with the state that has to be compared separately: admissions and
    // category prices from state(), plus file name, titles, current index and variant.
    static Snapshot of(const ConcertDocument &d)
    {
        return {d.serialized(), d.state().admitted, {d.fileName(), d.title1(), d.title2()},
                d.currentIndex(), d.variant(), d.state().categoryPrices};
    }
    bool operator==(const Snapshot &o) const
    {
        return bytes == o.bytes && admitted == o.admitted && around == o.around && current == o.current
            && variant == o.variant && prices == o.prices;
    }
};

// What a change announced, but for whom it made current and whether the
// concert is saved: those follow the direction.
struct Announced
{
    int parts = 0;
    QVector<int> seats, visitors;

    static Announced of(const DocumentChange &c)
    {
        // Clears the Current and File bits, so the change from the action, from undo and from redo
        // compare equal while every other flag still counts.
        Announced a{int(c.what & ~(DocumentChange::Current | DocumentChange::File)), c.seats, c.visitors};
        // Sorted so that two changes listing the same seats or visitors in a different order still
        // compare equal.
        std::sort(a.seats.begin(), a.seats.end());
        std::sort(a.visitors.begin(), a.visitors.end());
        return a;
    }
    bool operator==(const Announced &o) const { return parts == o.parts && seats == o.seats && visitors == o.visitors; }
};

// The one change the spy saw.
Announced onlyChange(const QSignalSpy &spy)
{
    // When the spy saw no signal or more than one, this returns parts -1 with empty lists instead
    // of a real change.
    return spy.count() == 1 ? Announced::of(spy.at(0).at(0).value<DocumentChange>()) : Announced{-1, {}, {}};
}

// A chair the benches-only seating does not offer.
int chairNotOnBenches()
{
    // Only a default document switched to BenchesOnly is needed. The search starts at 1, so index
    // 0 is never returned as a chair, and 0 means none was found.
    ConcertDocument scratch;
    scratch.setVariant(hall::BenchesOnly);
    for (int i = 1; i < scratch.seats().size(); ++i) {
        if (scratch.seats().at(i).number == 0)
            return i;
    }
    return 0;
}

} // namespace

// Registers the std::function type with the meta-type system so it can serve as a QTest data
// column.
Q_DECLARE_METATYPE(Action)

class TstCommands : public QObject
{
    Q_OBJECT
private slots:
    void doUndoRedo_data();
    void doUndoRedo();
    void redoneReadingKeepsTheIdentitySavedSince();
};

// Each row gives an action, the undo text it must leave on the stack, and the change flags it must
// announce at least.
void TstCommands::doUndoRedo_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("parts"); // what the change must announce at least
    using M = ConcertDocument;
    using C = DocumentChange;
    const auto right = [](int seat, M::SeatModes modes) {
        return Action([=](M &m, const QString &) { m.clickSeat(seat, Qt::RightButton, modes); });
    };
    const auto list = [](const QString &name, M::ImportMode mode) {
        return Action([=](M &m, const QString &dir) {
            QString error;
            QVERIFY2(m.importVisitors(dir + QLatin1Char('/') + name, mode, &error), qPrintable(error));
        });
    };
    QTest::newRow("reserve") << right(37, M::ReserveMode) << "Reihe 4 Platz 3 reserviert" << int(C::Seats);
    // Seat 3 belongs to Bernd, whom the test admits before acting, so freeing it must also
    // announce Admissions.
    QTest::newRow("free admitted") << right(3, M::FreeMode) << "Reihe 1 Platz 3 freigegeben"
                                   << int(C::Seats | C::Admissions);
    QTest::newRow("move") << right(3, M::FreeMode | M::ReserveMode) << "Reihe 1 Platz 3 umgebucht" << int(C::Seats);
    QTest::newRow("seat price") << Action([](M &m, const QString &) { m.setSeatPrice(9, 12.5); })
                                << "Preis von Reihe 2 Platz 1 geändert" << int(C::Seats);
    QTest::newRow("category price") << Action([](M &m, const QString &) { m.setCategoryPrice(2, 17.5, true); })
                                    << "Preis der Kategorie 2 geändert" << int(C::Prices | C::Seats);
    QTest::newRow("seating") << Action([](M &m, const QString &) { m.setVariant(hall::BenchesOnly); })
                             << "Bestuhlung „Nur Bänke“ gewählt" << int(C::Variant | C::Seats);
    // Anna's chair does not exist under BenchesOnly, so the proposed reseating moves exactly one
    // seat, as the text says.
    QTest::newRow("seating with moves") << Action([](M &m, const QString &) {
        QString error;
        QVERIFY2(m.setVariantWithMoves(m.proposeReseating(hall::BenchesOnly), &error), qPrintable(error));
    }) << "Bestuhlung „Nur Bänke“ gewählt, 1 Platz umgesetzt" << int(C::Variant | C::Seats);
    QTest::newRow("new visitor") << Action([](M &m, const QString &) { m.newVisitor(); }) << "Neuer Besucher"
                                 << int(C::Visitors | C::VisitorList);
    // Bernd holds seat 3 and has been admitted, so deleting him touches seats and admissions as
    // well as the visitor list.
    QTest::newRow("delete visitor") << Action([](M &m, const QString &) { m.deleteVisitor(2); })
                                    << "Besucher „Bernd“ gelöscht"
                                    << int(C::Visitors | C::VisitorList | C::Seats | C::Admissions);
    QTest::newRow("name") << Action([](M &m, const QString &) { m.setName(QStringLiteral("Anne")); })
                          << "Name geändert" << int(C::Visitors);
    QTest::newRow("place") << Action([](M &m, const QString &) { m.setPlace(QStringLiteral("Husum")); })
                           << "Ort geändert" << int(C::Visitors);
    QTest::newRow("remark") << Action([](M &m, const QString &) { m.setRemark(QStringLiteral("Tel.")); })
                            << "Bemerkung geändert" << int(C::Visitors);
    QTest::newRow("title") << Action([](M &m, const QString &) { m.setTitle2(QStringLiteral("9.9.2024 19 Uhr")); })
                           << "Titel geändert" << int(C::Titles);
    // The visitors were added as 5, 2, 1 (Carla, Bernd, Anna), so both sorts really reorder the
    // list.
    QTest::newRow("sort by name") << Action([](M &m, const QString &) { m.sortByName(userCollator()); })
                                  << "Nach Namen sortiert" << int(C::VisitorList);
    QTest::newRow("sort by number") << Action([](M &m, const QString &) { m.sortById(); })
                                    << "Nach Nummer sortiert" << int(C::VisitorList);
    // Reading replaces the whole document with Zoe's file, so every part except Current and File
    // must be announced.
    QTest::newRow("reading") << Action([](M &m, const QString &dir) {
        QString error;
        QVERIFY2(m.read(dir + QStringLiteral("/andere.csv"), &error), qPrintable(error));
    }) << "Datei „andere.csv“ gelesen" << int(C::Everything & ~(C::Current | C::File));
    QTest::newRow("list appended") << list(QStringLiteral("liste.txt"), M::AppendVisitors)
                                   << "Besucher aus „liste.txt“ angehängt"
                                   << int(C::Everything & ~(C::Current | C::File));
    QTest::newRow("list replacing") << list(QStringLiteral("liste.txt"), M::ReplaceVisitors)
                                    << "Datei „liste.txt“ gelesen" << int(C::Everything & ~(C::Current | C::File));
    QTest::newRow("admission") << Action([](M &m, const QString &) {
        QCOMPARE(m.admit(m.ticketCode(3)).outcome, AdmissionResult::Admitted);
    }) << "Eingelassen: Anna" << int(C::Admissions);
    QTest::newRow("taking back") << Action([](M &m, const QString &) {
        // Bernd is the visitor admitted during setup, so his ticket code is the one that can be
        // taken back.
        QCOMPARE(m.takeBack(m.ticketCode(2)).outcome, AdmissionResult::TakenBack);
    }) << "Einlass zurückgenommen: Bernd" << int(C::Admissions);
    QTest::newRow("door sale") << Action([](M &m, const QString &) {
        QCOMPARE(m.sell({40, 41}, DoorSale::Card).outcome, AdmissionResult::Sold);
    }) << "Verkauft (Karte): Reihe 4 Platz 6, 7" << int(C::Visitors | C::VisitorList | C::Seats | C::Admissions);
}

// Builds two files in the temporary folder first: andere.csv, saved from a second document that
// holds only Zoe, and liste.txt, with two import lines ending in CRLF. The action is applied once,
// then undone, redone and undone again. After each step the snapshot and the single announced
// change are compared against the first run.
void TstCommands::doUndoRedo()
{
    QFETCH(Action, action);
    QFETCH(QString, text);
    QFETCH(int, parts);
    QTemporaryDir dir;
    {
        ConcertDocument other;
        other.newVisitor();
        other.setName(QStringLiteral("Zoe"));
        QString error;
        // The QFile of liste.txt is closed when the braces end, so the written lines are on disk
        // before any row imports them.
        QVERIFY(other.save(dir.filePath(QStringLiteral("andere.csv")), &error));
        QFile list(dir.filePath(QStringLiteral("liste.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Ute;Kiel;;2\r\nVolker;Lund;;1\r\n");
    }
    // Three visitors, neither in name nor in number order; Bernd (2) holds
    // seat 3 and is in, Anna (1) a chair the benches do not offer.
    ConcertDocument d;
    // Looked up before the document is filled, because it is used as an index into st.seats; a
    // result of 0 means no such chair, and the check stops the test.
    const int chair = chairNotOnBenches();
    QVERIFY(chair > 0);
    setUpDocument(d, [&](BookingState &st) {
        st.visitors.append(person(5, QStringLiteral("Carla")));
        st.visitors.append(person(2, QStringLiteral("Bernd")));
        st.visitors.append(person(1, QStringLiteral("Anna"), QStringLiteral("Kiel")));
        st.seats[3].visitorId = 2;
        st.seats[chair].visitorId = 1;
    });
    QString error;
    // Saving gives the document a file name. The admission and the current visitor are set after
    // the save, so they are state the snapshot must track even though the saved bytes do not hold
    // them.
    QVERIFY(d.save(dir.filePath(QStringLiteral("eigene.csv")), &error));
    QCOMPARE(d.admit(d.ticketCode(2)).outcome, AdmissionResult::Admitted);
    d.setCurrent(3);
    // The setup and the admission may already have pushed undo steps, so the count is taken here
    // and each action must add exactly one on top of it.
    const int steps = d.undoStack()->count();
    const Snapshot before = Snapshot::of(d);

    QSignalSpy spy(&d, &ConcertDocument::changed);
    action(d, dir.path());
    QCOMPARE(d.undoStack()->count(), steps + 1);
    QCOMPARE(d.undoStack()->undoText(), text);
    const Snapshot after = Snapshot::of(d);
    // Written as a negated ==, since Snapshot has no operator!=. An action that changed nothing
    // the snapshot sees would make undo and redo untestable.
    QVERIFY(!(after == before));
    const Announced done = onlyChange(spy);
    // The announced flags may include more than the row asks for, but never fewer.
    QCOMPARE(done.parts & parts, parts);

    spy.clear();
    // Undo must bring back everything in the snapshot, not only the saved bytes. It must also
    // announce the same parts and the same sorted seat and visitor lists as the action did.
    QVERIFY(d.undo());
    QVERIFY(Snapshot::of(d) == before);
    QVERIFY(onlyChange(spy) == done);

    spy.clear();
    QVERIFY(d.redo());
    QVERIFY(Snapshot::of(d) == after);
    QVERIFY(onlyChange(spy) == done);

    // A second undo shows that the redone state can itself still be undone.
    QVERIFY(d.undo());
    QVERIFY(Snapshot::of(d) == before);
}

// A file of an earlier version has no identity; saved, it gets one, and the
// tickets printed since carry it: undoing and redoing its reading must not
// give the concert another.
void TstCommands::redoneReadingKeepsTheIdentitySavedSince()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alt.csv"));
    QString error;
    {
        ConcertDocument old;
        old.newVisitor();
        old.clickSeat(5, Qt::RightButton, ConcertDocument::ReserveMode);
        QVERIFY(old.save(path, &error));
    }
    QByteArray withoutIdentity;
    // Drops every line starting with "Konzert;" (the line the final check finds the identity in)
    // along with empty lines, so the rewritten file looks like one without an identity.
    for (const QByteArray &line : fileBytes(path).split('\n')) {
        if (!line.startsWith("Konzert;") && !line.isEmpty())
            withoutIdentity += line + '\n';
    }
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(withoutIdentity);
    }
    ConcertDocument d;
    QVERIFY2(d.read(path, &error), qPrintable(error));
    QVERIFY(d.concertId().isEmpty());
    QVERIFY(d.save(path, &error));
    const QString identity = d.concertId();
    QVERIFY(!identity.isEmpty());

    // Reading the file is itself an undo step, so undo goes back before the read and redo reads it
    // in again.
    QVERIFY(d.undo());
    QVERIFY(d.redo());
    QCOMPARE(d.concertId(), identity);
    // After the redo the document is back in the state that was just saved, so it must not count
    // as changed.
    QVERIFY(!d.hasUnsavedChanges());
    // The door takes its tickets, without another save.
    QCOMPARE(d.admit(d.ticketCode(1)).outcome, AdmissionResult::Admitted);
    QVERIFY(d.save(path, &error));
    // The identity given by the first save is still the one written on the next save.
    QVERIFY(fileBytes(path).contains("Konzert;" + identity.toLatin1()));
}

QTEST_GUILESS_MAIN(TstCommands)
#include "tst_commands.moc"
