// One concert in a PostgreSQL database, worked on by several desks: each
// desk a store on a connection of its own, against a server of the test's
// own, talked to as the document talks to it: steps handed over and
// answered later, the concert read on request or when it changed elsewhere;
// and desks with their documents, whose steps show at once and are taken
// back, with the reason, when another desk was quicker.
#include "concertdocument.h"
#include "concertstore.h"
#include "databasename.h"
#include "eventloopticks.h"
#include "linkrelay.h"
#include "pgserver.h"
#include "shareddesk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <signal.h>

namespace {

const QString Example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");

ConcertRows exampleRows()
{
    ConcertDocument file;
    QString error;
    if (!file.read(Example, &error))
        qFatal("%s", qPrintable(error));
    return file.rows();
}

// Seats of the hall nobody holds, in order.
QVector<int> freeSeats(const ConcertRows &rows)
{
    QVector<int> seats;
    for (auto it = rows.prices.cbegin(); it != rows.prices.cend(); ++it) {
        if (!rows.bookings.contains(it.key()))
            seats.append(it.key());
    }
    return seats;
}

RowChange booking(const ConcertRows &rows, int seat, std::optional<qint32> before, std::optional<qint32> after)
{
    RowChange c;
    c.seating = rows.settings.variant;
    c.bookings.insert(seat, RowEdit<qint32>{before, after});
    return c;
}

RowChange newVisitor(qint32 number, const QString &name, int position)
{
    RowChange c;
    VisitorRow v;
    v.visitor.id = number;
    v.visitor.name = name;
    v.position = position;
    c.visitors.insert(number, RowEdit<VisitorRow>{std::nullopt, v});
    return c;
}

RowChange deletedVisitor(const VisitorRow &row)
{
    RowChange c;
    c.visitors.insert(row.visitor.id, RowEdit<VisitorRow>{row, std::nullopt});
    return c;
}

int lastPosition(const ConcertRows &rows)
{
    int last = 0;
    for (const VisitorRow &v : rows.visitors)
        last = qMax(last, v.position);
    return last;
}

// Seats the desk's document can book: in its seating and free.
QVector<int> sellableSeats(const ConcertDocument &doc)
{
    QVector<int> seats;
    for (int s = 1; s < doc.seats().size(); ++s) {
        if (doc.isSellable(s))
            seats.append(s);
    }
    return seats;
}

// Waits until the database answered every step the desk handed over.
bool settled(Desk &desk)
{
    return waitUntil([&] { return !desk.doc.hasPendingSteps(); });
}

// Adds a visitor of the desk's own and waits until it counts: its number.
qint32 addVisitor(StoreDesk &desk, const QString &name)
{
    QVector<qint32> numbers;
    QString error;
    if (!desk.takeNumbers(1, &numbers, &error))
        return 0;
    const RowChange add = newVisitor(numbers.first(), name, lastPosition(desk.rows) + 1);
    if (!desk.step(add).committed)
        return 0;
    desk.rows = concertrows::with(desk.rows, add, true);
    return numbers.first();
}

// Statements on a connection of the test's own, past any relay.
class Check
{
public:
    explicit Check(const QString &uri)
        : m_name(QStringLiteral("check-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        bool local = false;
        QString error;
        if (!databasename::configure(db, uri, &local, &error) || !db.open())
            qWarning("check connection: %s %s", qPrintable(error), qPrintable(db.lastError().text()));
    }
    ~Check() { QSqlDatabase::removeDatabase(m_name); }
    // The first value of the first row; -1 when the statement failed.
    qint64 value(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }
    bool run(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

} // namespace

class TestSharedConcert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void databaseNames_data();
    void databaseNames();
    void exampleGoesInAndOutUnchanged();
    void copyingInSaysWhatIsThere();
    void emptyDatabaseHasNoConcert();
    void quickerDeskWinsEveryRound();
    void changeReachesTheOtherDeskUnasked();
    void stepsInFlightAnswerInOrder();
    void numbersNeverCollide();
    void newVisitorsAtTwoDesksNeverShareANumber();
    void undoTakesBackOnlyWhatIsStillAsLeft();
    void currentVisitorDeletedElsewhere();
    void doorsShareAdmissionsAndSales();
    void replacingVisitorsAfterAnUnheardBooking();
    void lockHeldElsewhereRefusesInsteadOfWaiting();
    void staleStepsNeverSplitTheConcert_data();
    void staleStepsNeverSplitTheConcert();
    void serverAwayLocksBooking();
    void troubleOnTheWay_data();
    void troubleOnTheWay();
    void twoProcessesRaceForEverySeat();
    void killedDeskLeavesNoHalfSale();

private:
    // A database of its own for the test, holding the example concert.
    QString exampleDatabase();

    QTemporaryDir m_dir;
    std::unique_ptr<PgServer> m_server;
    QString m_uri;
    QString m_database;
    int m_databases = 0;
};

void TestSharedConcert::initTestCase()
{
    QString why;
    if (!PgServer::available(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<PgServer>(m_dir.path());
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void TestSharedConcert::init()
{
    QString error;
    m_database = QStringLiteral("konzert%1").arg(++m_databases);
    QVERIFY2(m_server->createDatabase(m_database, &error), qPrintable(error));
    m_uri = m_server->uri(m_database);
}

void TestSharedConcert::cleanupTestCase()
{
    m_server.reset();
}

QString TestSharedConcert::exampleDatabase()
{
    StoreDesk desk;
    QString error;
    if (!desk.open(m_uri, &error) || !desk.copyIn(exampleRows(), &error))
        return error;
    return QString();
}

void TestSharedConcert::databaseNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("local");
    QTest::newRow("socket folder") << "postgresql:///konzert?host=/run/postgresql" << true << true;
    QTest::newRow("server") << "postgresql://kasse@pfarrhaus/konzert" << true << false;
    QTest::newRow("short scheme") << "postgres://pfarrhaus:5433/konzert?sslmode=require" << true << false;
    QTest::newRow("password in it") << "postgresql://kasse:geheim@pfarrhaus/konzert" << false << false;
    QTest::newRow("password as option") << "postgresql://pfarrhaus/konzert?password=geheim" << false << false;
    QTest::newRow("unknown option") << "postgresql://pfarrhaus/konzert?rm=-rf" << false << false;
    QTest::newRow("separator in a value") << "postgresql://pfarrhaus/konzert?application_name=a%3Bb" << false << false;
    QTest::newRow("a file") << "/home/kasse/konzert.csv" << false << false;
}

void TestSharedConcert::databaseNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(bool, local);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("names"));
    bool isLocal = false;
    QString error;
    QCOMPARE(databasename::configure(db, name, &isLocal, &error), accepted);
    if (accepted)
        QCOMPARE(isLocal, local);
    else
        QVERIFY(!error.isEmpty());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("names"));
}

void TestSharedConcert::exampleGoesInAndOutUnchanged()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk desk;
    QString error;
    QVERIFY2(desk.open(m_uri, &error), qPrintable(error));
    QCOMPARE(desk.store.name(), m_uri);
    QCOMPARE(desk.store.connectionText(), QStringLiteral("Datenbank verbunden (auf diesem Rechner)"));
    QVERIFY2(desk.load(&error), qPrintable(error));
    const ConcertRows file = exampleRows();
    QVERIFY(concertrows::diff(file, desk.rows).isEmpty());
    QVERIFY(concertrows::sameSettings(file.settings, desk.rows.settings));
    QCOMPARE(desk.rows.visitors.size(), file.visitors.size());
    QCOMPARE(desk.rows.bookings, file.bookings);
}

void TestSharedConcert::copyingInSaysWhatIsThere()
{
    StoreDesk desk;
    QString error;
    QVERIFY2(desk.open(m_uri, &error), qPrintable(error));
    bool concert = true;
    int booked = -1;
    QVERIFY(desk.checkConcert(&concert, &booked, &error));
    QVERIFY(!concert);
    QCOMPARE(booked, 0);
    QCOMPARE(exampleDatabase(), QString());
    QVERIFY(desk.checkConcert(&concert, &booked, &error));
    QVERIFY(concert);
    const ConcertRows file = exampleRows();
    QCOMPARE(booked, file.bookings.size());
    // A file with a price the database does not take goes in not at all.
    ConcertRows rows = file;
    rows.prices[7] = 5000.0f;
    rows.visitors.clear();
    QVERIFY(!desk.copyIn(rows, &error));
    QVERIFY(error.startsWith(QStringLiteral("Das Konzert konnte nicht in die Datenbank kopiert werden: ")));
    QVERIFY(desk.checkConcert(&concert, &booked, &error));
    QCOMPARE(booked, file.bookings.size());
}

void TestSharedConcert::emptyDatabaseHasNoConcert()
{
    StoreDesk desk;
    QString error;
    QVERIFY2(desk.open(m_uri, &error), qPrintable(error));
    QVERIFY(!desk.load(&error));
    QCOMPARE(error, ConcertStore::emptyDatabaseText());
}

void TestSharedConcert::quickerDeskWinsEveryRound()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error) && b.load(&error), qPrintable(error));
    const qint32 aNr = addVisitor(a, QStringLiteral("Kasse A"));
    const qint32 bNr = addVisitor(b, QStringLiteral("Kasse B"));
    QVERIFY(aNr && bNr && aNr != bNr);
    const QVector<int> seats = freeSeats(a.rows);
    QVERIFY(seats.size() > 100);
    for (int round = 0; round < 300; ++round) {
        const int seat = seats.at(round % seats.size());
        StoreDesk &first = round % 2 ? b : a;
        StoreDesk &second = round % 2 ? a : b;
        const qint32 winner = round % 2 ? bNr : aNr;
        const qint32 loser = round % 2 ? aNr : bNr;
        // Both desks saw the seat free; the one that books first gets it.
        const int loads = second.loadsElsewhere;
        QVERIFY(first.step(booking(first.rows, seat, std::nullopt, winner)).committed);
        const StoreDesk::Answer late = second.step(booking(second.rows, seat, std::nullopt, loser));
        if (!late.given || late.committed || late.conflict.table != RowConflict::Booking || late.conflict.key != seat)
            QFAIL(qPrintable(QStringLiteral("round %1: seat %2 given twice or not refused").arg(round).arg(seat)));
        // The losing desk is shown what the other did.
        QVERIFY(waitUntil([&] { return second.rows.bookings.value(seat) == winner; }));
        QVERIFY(second.loadsElsewhere > loads);
        QVERIFY(first.step(booking(first.rows, seat, winner, std::nullopt)).committed);
    }
    // Nothing of the losing steps reached the database.
    QVERIFY(a.load(&error));
    QCOMPARE(a.rows.bookings, exampleRows().bookings);
}

void TestSharedConcert::changeReachesTheOtherDeskUnasked()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error) && b.load(&error), qPrintable(error));
    const qint32 ebba = addVisitor(a, QStringLiteral("Lund, Ebba"));
    QVERIFY(ebba);
    const int seat = freeSeats(a.rows).first();
    const int loads = b.loads;
    QVERIFY(a.step(booking(a.rows, seat, std::nullopt, ebba)).committed);
    // No question from b: its connection hears of the change by itself.
    QVERIFY(waitUntil([&] { return b.rows.bookings.value(seat) == ebba; }));
    QCOMPARE(b.rows.visitors.value(ebba).visitor.name, QStringLiteral("Lund, Ebba"));
    QVERIFY(b.loadsElsewhere > 0);
    QVERIFY(b.loads > loads);
    // A desk's own steps are no news to it.
    QCOMPARE(a.loadsElsewhere, 0);
}

// Steps handed over one after another without waiting are answered in
// order; a refused one takes those after it along, none of them written.
void TestSharedConcert::stepsInFlightAnswerInOrder()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error) && b.load(&error), qPrintable(error));
    const qint32 nr = addVisitor(a, QStringLiteral("Kasse A"));
    QVERIFY(nr);
    const QVector<int> seats = freeSeats(a.rows);
    QList<quint64> order;
    QObject::connect(&a.store, &SharedConcert::committed, &a.store, [&](quint64 t) { order.append(t); });
    QList<quint64> tickets;
    for (int i = 0; i < 5; ++i)
        tickets.append(a.hand(booking(a.rows, seats.at(i), std::nullopt, nr)));
    QVERIFY(a.answer(tickets.last()).committed);
    QCOMPARE(order, tickets);

    // b takes the seat a's next step wants; a's steps after it go too.
    QVERIFY(b.step(booking(b.rows, seats.at(5), std::nullopt, b.rows.visitors.firstKey())).committed);
    QSignalSpy refusals(&a.store, &SharedConcert::refused);
    const quint64 lost = a.hand(booking(a.rows, seats.at(5), std::nullopt, nr));
    const quint64 after = a.hand(booking(a.rows, seats.at(6), std::nullopt, nr));
    const quint64 later = a.hand(booking(a.rows, seats.at(7), std::nullopt, nr));
    QVERIFY(!a.answer(later).committed);
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals.first().at(0).value<quint64>(), lost);
    QCOMPARE(refusals.first().at(1).value<RowConflict>().table, RowConflict::Booking);
    QVERIFY(!a.answers.value(after).committed);
    Check check(m_uri);
    QCOMPARE(check.value(QStringLiteral("SELECT count(*) FROM booking WHERE seat IN (%1, %2)")
                             .arg(seats.at(6))
                             .arg(seats.at(7))),
             0);
    // Handed over after the refusal, a step counts again.
    QVERIFY(a.step(booking(a.rows, seats.at(6), std::nullopt, nr)).committed);
}

void TestSharedConcert::numbersNeverCollide()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error) && b.load(&error), qPrintable(error));
    QSet<qint32> numbers;
    for (const VisitorRow &v : a.rows.visitors)
        numbers.insert(v.visitor.id);
    for (int i = 0; i < 60; ++i) {
        // Neither desk hears of the other's numbers in between.
        StoreDesk &desk = i % 2 ? b : a;
        QVector<qint32> taken;
        QVERIFY2(desk.takeNumbers(1, &taken, &error), qPrintable(error));
        QVERIFY2(!numbers.contains(taken.first()), qPrintable(QString::number(taken.first())));
        numbers.insert(taken.first());
    }
    // A large import is refused with a word until its numbers are there.
    QVector<qint32> many;
    QVERIFY(!a.store.takeNumbers(200, &many, &error));
    QVERIFY(error.contains(QStringLiteral("bitte gleich noch einmal versuchen")));
    QVERIFY(waitUntil([&] { return a.store.takeNumbers(200, &many, &error); }));
    QCOMPARE(many.size(), 200);
    for (qint32 n : std::as_const(many)) {
        QVERIFY(!numbers.contains(n));
        numbers.insert(n);
    }
}

// Two documents making visitors at once, neither hearing of the other's in
// between: every number is new, and both lists hold all of them after.
void TestSharedConcert::newVisitorsAtTwoDesksNeverShareANumber()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    QSignalSpy aNotices(&a.doc, &ConcertDocument::notice);
    QSignalSpy bNotices(&b.doc, &ConcertDocument::notice);
    QSet<qint32> numbers;
    for (const VisitorRow &v : a.doc.rows().visitors)
        numbers.insert(v.visitor.id);
    const int before = int(numbers.size());
    for (int i = 0; i < 20; ++i) {
        Desk &desk = i % 2 ? b : a;
        const int count = desk.doc.visitorCount();
        desk.doc.newVisitor();
        QCOMPARE(desk.doc.visitorCount(), count + 1);
        const qint32 nr = desk.doc.currentVisitor().id;
        QVERIFY2(!numbers.contains(nr), qPrintable(QString::number(nr)));
        numbers.insert(nr);
    }
    QVERIFY(settled(a) && settled(b));
    QVERIFY(a.doc.refreshShared());
    QVERIFY(b.doc.refreshShared());
    QTRY_COMPARE_WITH_TIMEOUT(a.doc.visitorCount(), before + 20, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.visitorCount(), before + 20, 20000);
    QSet<qint32> listed;
    for (const VisitorRow &v : b.doc.rows().visitors)
        listed.insert(v.visitor.id);
    QCOMPARE(listed, numbers);
    QVERIFY(aNotices.isEmpty() && bNotices.isEmpty());
}

// Undo gives back only this desk's own step, and only while its rows are as
// it left them: refused at once when the desk has heard of a change since,
// and a moment after it showed when it had not (the database refuses it;
// the step is back on the stack and the reason said). A change of another
// field of the same visitor does not stand in the way.
void TestSharedConcert::undoTakesBackOnlyWhatIsStillAsLeft()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    a.doc.newVisitor();
    b.doc.newVisitor();
    const qint32 aNr = a.doc.currentVisitor().id;
    const qint32 bNr = b.doc.currentVisitor().id;
    QVERIFY(settled(a) && settled(b));
    const QVector<int> seats = sellableSeats(a.doc);
    const auto notChanged = [&](int seat) {
        return QStringLiteral("Rückgängig nicht möglich: %1 wurde inzwischen an einer anderen Kasse geändert.")
            .arg(a.doc.seatName(seat));
    };
    QSignalSpy notices(&a.doc, &ConcertDocument::notice);

    // b moved the seat to its visitor since, and a has heard of it.
    const int seat = seats.at(0);
    QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QVERIFY(settled(a));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.seats().at(seat).visitorId, aNr, 20000);
    QVERIFY(b.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::FreeMode | ConcertDocument::ReserveMode)
                .changedBooking);
    QVERIFY(settled(b));
    QTRY_COMPARE_WITH_TIMEOUT(a.doc.seats().at(seat).visitorId, bNr, 20000);
    QVERIFY(!a.doc.undo());
    QVERIFY(!a.doc.hasPendingSteps()); // nothing handed over
    QCOMPARE(notices.last().at(0).toString(), notChanged(seat));
    QVERIFY(a.doc.undoStack()->canUndo()); // still there, for when it is
    QCOMPARE(a.doc.seats().at(seat).visitorId, bNr);

    // The same while a's connection is a moment behind: a has not heard of
    // b's step when its operator undoes.
    const int other = seats.at(1);
    QVERIFY(a.doc.clickSeat(other, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QVERIFY(settled(a));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.seats().at(other).visitorId, aNr, 20000);
    {
        const QSignalBlocker behind(&a.link.store);
        QVERIFY(b.doc.clickSeat(other, Qt::RightButton, ConcertDocument::FreeMode | ConcertDocument::ReserveMode)
                    .changedBooking);
        QVERIFY(settled(b));
    }
    const int index = a.doc.undoStack()->index();
    const QString stepText = a.doc.undoStack()->undoText();
    notices.clear();
    // The undo shows at once; the database refuses it a moment later.
    QVERIFY(a.doc.undo());
    QCOMPARE(a.doc.seats().at(other).visitorId, 0);
    QVERIFY(settled(a));
    QTRY_COMPARE_WITH_TIMEOUT(a.doc.lastRefusal(), notChanged(other), 20000);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(a.doc.seats().at(other).visitorId, bNr);
    QCOMPARE(a.doc.undoStack()->index(), index);
    QCOMPARE(a.doc.undoStack()->undoText(), stepText);

    // Another field of the same visitor changed elsewhere does not stand in
    // the way, and stays.
    const int visitor = 1;
    QVERIFY(a.doc.setCurrent(visitor));
    const QString name = a.doc.currentVisitor().name;
    // Typed letter by letter: one step.
    for (const QString &typed : {QStringLiteral("N"), QStringLiteral("Neu,"), QStringLiteral("Neu, Name")})
        a.doc.setName(typed);
    a.doc.endEditStep();
    QVERIFY(settled(a));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.visitors().at(visitor).name, QStringLiteral("Neu, Name"), 20000);
    QVERIFY(b.doc.setCurrent(visitor));
    b.doc.setPlace(QStringLiteral("Neuort"));
    QVERIFY(settled(b));
    QTRY_COMPARE_WITH_TIMEOUT(a.doc.visitors().at(visitor).place, QStringLiteral("Neuort"), 20000);
    QVERIFY(a.doc.undo());
    QVERIFY(settled(a));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.visitors().at(visitor).name, name, 20000);
    QCOMPARE(b.doc.visitors().at(visitor).place, QStringLiteral("Neuort"));
    QCOMPARE(a.doc.visitors().at(visitor).place, QStringLiteral("Neuort"));
    // Redo sets the name again.
    QVERIFY(a.doc.redo());
    QVERIFY(settled(a));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.visitors().at(visitor).name, QStringLiteral("Neu, Name"), 20000);
    QCOMPARE(notices.size(), 1);
}

// The visitor this desk works on is deleted at another desk: nobody is
// current here then, so typing and booking go to nobody, and the desk says so.
void TestSharedConcert::currentVisitorDeletedElsewhere()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    QVERIFY(a.doc.setCurrent(3));
    const qint32 number = a.doc.currentVisitor().id;
    QSignalSpy notices(&a.doc, &ConcertDocument::notice);
    QVERIFY(b.doc.deleteVisitor(3));
    QTRY_COMPARE_WITH_TIMEOUT(a.doc.currentIndex(), 0, 20000);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("Besucher Nr. %1 wurde an einer anderen Kasse gelöscht.").arg(number));
    const QByteArray before = a.doc.serialized();
    a.doc.setName(QStringLiteral("getippt"));
    QVERIFY(!a.doc.clickSeat(sellableSeats(a.doc).first(), Qt::RightButton, ConcertDocument::ReserveMode)
                 .changedBooking);
    QCOMPARE(a.doc.serialized(), before);
    QVERIFY(!a.doc.hasPendingSteps());
    // This desk's own undo of a new visitor is no news.
    a.doc.newVisitor();
    QVERIFY(a.doc.undo());
    QVERIFY(settled(a));
    QCOMPARE(notices.size(), 1);
}

// Doors of a shared concert print the same codes and let each ticket in
// once. A door that has not heard yet of another door's admission (or
// sale) shows its own at first, as the operator expects; the database
// refuses it a moment later, and the door takes it back and says who was
// first. Asked again, it answers as a door that knew.
void TestSharedConcert::doorsShareAdmissionsAndSales()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    a.doc.ensureConcertId();
    QVERIFY(!a.doc.concertId().isEmpty());
    // b makes one at the same moment: the first in the database counts, at
    // both doors.
    b.doc.ensureConcertId();
    QVERIFY(waitUntil([&] {
        return !a.doc.hasPendingSteps() && !b.doc.hasPendingSteps() && !a.doc.concertId().isEmpty()
            && a.doc.concertId() == b.doc.concertId();
    }));

    const QString code = a.doc.ticketCode(1);
    const qint32 holder = a.doc.visitors().at(1).id;
    int firstSeat = 0;
    for (int s = a.doc.seats().size() - 1; s >= 1; --s) {
        if (a.doc.seats().at(s).visitorId == holder)
            firstSeat = s;
    }
    QVERIFY(firstSeat > 0);
    {
        // b's connection is a moment behind: nothing of a's step reaches b
        // before b's operator acts (the next reading brings it all).
        const QSignalBlocker behind(&b.link.store);
        QCOMPARE(a.doc.admit(code).outcome, AdmissionResult::Admitted);
        QVERIFY(settled(a));
    }
    QSignalSpy notices(&b.doc, &ConcertDocument::notice);
    // Green at b at first; taken back a moment later, with the reason.
    QCOMPARE(b.doc.admit(code).outcome, AdmissionResult::Admitted);
    QVERIFY(settled(b));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.lastRefusal(),
                              QStringLiteral("%1 wurde eben an einer anderen Tür eingelassen.").arg(b.doc.seatName(firstSeat)),
                              20000);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(b.doc.admittedAt(firstSeat), a.doc.admittedAt(firstSeat));
    QCOMPARE(b.doc.admittedSeatCount(), a.doc.admittedSeatCount());
    QVERIFY(!b.doc.undoStack()->canUndo()); // nothing of its own to take back
    const AdmissionResult again = b.doc.admit(code);
    QCOMPARE(again.outcome, AdmissionResult::AlreadyAdmitted);
    QVERIFY(again.headline.startsWith(QStringLiteral("Schon eingelassen um")));

    // A seat sold at one door is not sold at another.
    const int seat = sellableSeats(a.doc).first();
    {
        // b's connection is a moment behind: nothing of a's step reaches b
        // before b's operator acts (the next reading brings it all).
        const QSignalBlocker behind(&b.link.store);
        QCOMPARE(a.doc.sell({seat}, DoorSale::Cash).outcome, AdmissionResult::Sold);
        QVERIFY(settled(a));
    }
    // Sold at b at first; taken back a moment later, with the reason.
    QCOMPARE(b.doc.sell({seat}, DoorSale::Card).outcome, AdmissionResult::Sold);
    QVERIFY(settled(b));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.lastRefusal(),
                              QStringLiteral("%1 wurde eben an einer anderen Kasse gebucht.").arg(b.doc.seatName(seat)),
                              20000);
    QCOMPARE(notices.size(), 2);
    QCOMPARE(b.doc.doorSales().size(), 1);
    QCOMPARE(b.doc.doorSales().first().payment, DoorSale::Cash);
    QCOMPARE(b.doc.seats().at(seat).visitorId, a.doc.seats().at(seat).visitorId);
    QVERIFY(b.doc.admittedAt(seat).isValid());
    QCOMPARE(b.doc.sell({seat}, DoorSale::Card).outcome, AdmissionResult::NotSellable);
}

// A desk replaces the visitor list, not having heard of a booking made a
// moment before elsewhere: the list shows at once, the database refuses it
// (the booking would lose its visitor), and the desk shows the concert with
// the booking again. The database holds one whole concert throughout.
void TestSharedConcert::replacingVisitorsAfterAnUnheardBooking()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    const QString list = m_dir.filePath(QStringLiteral("liste%1.txt").arg(m_databases));
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Neu, Eins;Ort;;1\r\nNeu, Zwei;Ort;;1\r\nNeu, Drei;Ort;;1\r\n");
    }
    const int seat = sellableSeats(a.doc).first();
    QVERIFY(a.doc.setCurrent(3));
    const qint32 booker = a.doc.currentVisitor().id;
    {
        // b's connection is a moment behind: nothing of a's step reaches b
        // before b's operator acts (the next reading brings it all).
        const QSignalBlocker behind(&b.link.store);
        QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
        QVERIFY(settled(a));
    }
    const QByteArray bBefore = b.doc.serialized();
    const int steps = b.doc.undoStack()->count();
    QVERIFY2(b.doc.importVisitors(list, ConcertDocument::ReplaceVisitors, &error), qPrintable(error));
    QCOMPARE(b.doc.visitorCount(), 3);
    QVERIFY(settled(b));
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.seats().at(seat).visitorId, booker, 20000);
    // The visitor the booking is for is the row b's step could not delete.
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.lastRefusal(),
                              QStringLiteral("Besucher Nr. %1 wurde eben an einer anderen Kasse geändert.").arg(booker),
                              20000);
    QVERIFY(b.doc.visitorCount() > 3);
    QCOMPARE(b.doc.undoStack()->count(), steps);
    QVERIFY(b.doc.serialized() != bBefore); // with a's booking

    // The database holds one whole concert: no booking without its
    // visitor, none on a seat the seating does not offer; every desk shows it.
    Desk check;
    QVERIFY2(check.open(m_uri, &error), qPrintable(error));
    const ConcertRows rows = check.doc.rows();
    for (auto it = rows.bookings.cbegin(); it != rows.bookings.cend(); ++it) {
        QVERIFY2(rows.visitors.contains(*it), qPrintable(QString::number(*it)));
        QVERIFY(check.doc.seats().at(it.key()).number != 0);
    }
    QCOMPARE(rows.bookings.value(seat), booker);
    QCOMPARE(a.doc.serialized(), check.doc.serialized());
    QCOMPARE(b.doc.serialized(), check.doc.serialized());
}

// A table locked by someone else: the step is refused after a few seconds
// and nothing changes, the window turning all the while; once the lock is
// gone, booking works.
void TestSharedConcert::lockHeldElsewhereRefusesInsteadOfWaiting()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    const qint32 nr = addVisitor(a, QStringLiteral("Kasse A"));
    const int seat = freeSeats(a.rows).first();
    {
        Check locker(m_uri);
        QVERIFY(locker.run(QStringLiteral("BEGIN")));
        QVERIFY(locker.run(QStringLiteral("LOCK TABLE booking IN ACCESS EXCLUSIVE MODE")));
        Ticks ticks;
        const StoreDesk::Answer answer = a.step(booking(a.rows, seat, std::nullopt, nr));
        QVERIFY(answer.given && !answer.committed);
        QCOMPARE(answer.error, QStringLiteral("Die Datenbank ist gerade belegt; nichts geändert. Bitte noch einmal versuchen."));
        QVERIFY(a.store.isOnline());
        QVERIFY2(ticks.longest() <= WaitingWindowGap, qPrintable(QString::number(ticks.longest())));
        QVERIFY(locker.run(QStringLiteral("ROLLBACK")));
    }
    QVERIFY(a.step(booking(a.rows, seat, std::nullopt, nr)).committed);
}

// What one desk does while the other has not yet heard of its last step:
// the later step is refused when it would leave a booking without its
// visitor, a booking in a seating changed meanwhile, or a visitor whose
// bookings were made meanwhile; steps on other rows go through.
void TestSharedConcert::staleStepsNeverSplitTheConcert_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("refusedFor"); // RowConflict::Table, None: taken
    QTest::newRow("booking for a visitor deleted meanwhile") << 0 << int(RowConflict::Visitor);
    QTest::newRow("deleting a visitor booked meanwhile") << 1 << int(RowConflict::Visitor);
    QTest::newRow("booking in a seating changed meanwhile") << 2 << int(RowConflict::Settings);
    QTest::newRow("deleting two other visitors") << 3 << int(RowConflict::None);
}

void TestSharedConcert::staleStepsNeverSplitTheConcert()
{
    QFETCH(int, scene);
    QFETCH(int, refusedFor);
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    const qint32 first = addVisitor(a, QStringLiteral("Neu, Eins"));
    const qint32 second = addVisitor(a, QStringLiteral("Neu, Zwei"));
    QVERIFY(first && second);
    // b has heard of both; what a does next it has not.
    QVERIFY2(b.open(m_uri, &error) && b.load(&error), qPrintable(error));
    const ConcertRows stale = b.rows;
    const int seat = freeSeats(stale).first();
    RowChange later;
    switch (scene) {
    case 0:
        QVERIFY(a.step(deletedVisitor(a.rows.visitors.value(first))).committed);
        later = booking(stale, seat, std::nullopt, first);
        break;
    case 1:
        QVERIFY(a.step(booking(a.rows, seat, std::nullopt, first)).committed);
        later = deletedVisitor(stale.visitors.value(first));
        break;
    case 2: {
        RowChange seating;
        ConcertSettings changed = a.rows.settings;
        changed.variant = (changed.variant + 1) % 2;
        seating.settings = RowEdit<ConcertSettings>{a.rows.settings, changed};
        QVERIFY(a.step(seating).committed);
        later = booking(stale, seat, std::nullopt, first);
        break;
    }
    case 3:
        QVERIFY(a.step(deletedVisitor(a.rows.visitors.value(first))).committed);
        later = deletedVisitor(stale.visitors.value(second));
        break;
    }
    const StoreDesk::Answer answer = b.step(later);
    QCOMPARE(answer.committed, refusedFor == int(RowConflict::None));
    QCOMPARE(int(answer.conflict.table), refusedFor);
    // Whatever happened, the database holds one whole concert.
    Check check(m_uri);
    QCOMPARE(check.value(QStringLiteral("SELECT count(*) FROM booking WHERE visitor NOT IN (SELECT number FROM visitor)")),
             0);
    // And both desks show it once they have heard.
    QVERIFY(a.load(&error));
    QVERIFY(b.load(&error));
    QVERIFY(concertrows::diff(a.rows, b.rows).isEmpty());
}

void TestSharedConcert::serverAwayLocksBooking()
{
    QCOMPARE(exampleDatabase(), QString());
    StoreDesk a;
    QString error;
    QVERIFY2(a.open(m_uri, &error) && a.load(&error), qPrintable(error));
    a.store.setWatchInterval(100);
    const qint32 nr = addVisitor(a, QStringLiteral("Kasse A"));
    const QVector<int> seats = freeSeats(a.rows);
    QSignalSpy connection(&a.store, &ConcertStore::connectionChanged);

    QVERIFY2(m_server->stop(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(!a.store.isOnline(), ConcertStore::SilenceLimit + 1000);
    QCOMPARE(connection.last().at(1).toString(), ConcertStore::offlineText());
    const StoreDesk::Answer refused = a.step(booking(a.rows, seats.at(0), std::nullopt, nr));
    QVERIFY(refused.given && !refused.committed);
    QCOMPARE(refused.error, ConcertStore::offlineText());
    QVERIFY(!a.load(&error));
    QCOMPARE(error, ConcertStore::offlineText());
    // Numbers taken beforehand are still there for the operator.
    QVector<qint32> numbers;
    QVERIFY(a.store.takeNumbers(1, &numbers, &error));

    const int loads = a.loadsElsewhere;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(a.store.isOnline(), 30000);
    QVERIFY(connection.last().at(0).toBool());
    // What the others did meanwhile is read by itself.
    QVERIFY(waitUntil([&] { return a.loadsElsewhere > loads; }));
    QVERIFY(a.step(booking(a.rows, seats.at(0), std::nullopt, nr)).committed);
    Check check(m_uri);
    QCOMPARE(check.value(QStringLiteral("SELECT visitor FROM booking WHERE seat = %1").arg(seats.at(0))), qint64(nr));
}

// The network frozen, slowed or cut between a desk and its server, or the
// server stopped: the window keeps turning, the step is confirmed or
// refused, never lost or written twice, the desk says it is offline within
// seconds and takes the connection up again after.
void TestSharedConcert::troubleOnTheWay_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("freeze") << "freeze" << false;
    QTest::newRow("slow") << "slow" << true;
    QTest::newRow("cut") << "cut" << false;
    QTest::newRow("sigstop") << "sigstop" << false;
}

void TestSharedConcert::troubleOnTheWay()
{
    QFETCH(QString, trouble);
    QFETCH(bool, confirmed);
    QCOMPARE(exampleDatabase(), QString());
    LinkRelay relay(m_server->socketDir() + QStringLiteral("/.s.PGSQL.5432"));
    QVERIFY(relay.port() != 0);
    // A stopped server is met on its own socket; the rest on the relay.
    const QString uri = trouble == QLatin1String("sigstop") ? m_uri : relay.uri(m_database);
    StoreDesk a;
    QString error;
    QVERIFY2(a.open(uri, &error) && a.load(&error), qPrintable(error));
    a.store.setWatchInterval(100);
    const qint32 nr = addVisitor(a, QStringLiteral("Kasse A"));
    QVERIFY(nr);
    const QVector<int> seats = freeSeats(a.rows);
    Check check(m_uri);
    QSignalSpy connection(&a.store, &ConcertStore::connectionChanged);

    QList<qint64> stopped;
    const auto stopServer = [&] {
        const qint64 backend = check.value(QStringLiteral(
            "SELECT pid FROM pg_stat_activity WHERE application_name = 'platzverwaltung' AND datname = current_database() "
            "AND pid <> pg_backend_pid() ORDER BY backend_start DESC LIMIT 1"));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(backend));
        if (backend <= 0 || !stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (comm) state ppid …": the postmaster is the backend's parent.
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        stopped = {backend, fields.value(1).toLongLong()};
        for (qint64 pid : std::as_const(stopped))
            ::kill(pid_t(pid), SIGSTOP);
        return true;
    };

    Ticks ticks;
    QElapsedTimer since;
    since.start();
    if (trouble == QLatin1String("freeze"))
        relay.freeze();
    else if (trouble == QLatin1String("slow"))
        relay.slow(100);
    else if (trouble == QLatin1String("cut"))
        relay.cut();
    else
        QVERIFY(stopServer());
    const StoreDesk::Answer answer = a.step(booking(a.rows, seats.at(0), std::nullopt, nr));
    QVERIFY(answer.given);
    QCOMPARE(answer.committed, confirmed);
    if (confirmed) {
        QVERIFY(a.store.isOnline());
        QVERIFY(connection.isEmpty());
    } else {
        QVERIFY2(answer.error == ConcertStore::offlineText() || answer.error.endsWith(QStringLiteral("nicht bestätigt, nichts geändert")),
                 qPrintable(answer.error));
        QTRY_VERIFY_WITH_TIMEOUT(!a.store.isOnline(), ConcertStore::SilenceLimit + 1000);
        QCOMPARE(connection.first().at(1).toString(), ConcertStore::offlineText());
    }
    const qint64 answeredAfter = since.elapsed();
    // Booking stays locked while the trouble lasts.
    QTest::qWait(1000);
    if (!confirmed)
        QVERIFY(!a.step(booking(a.rows, seats.at(1), std::nullopt, nr)).committed);
    const qint64 longest = ticks.longest();
    qInfo("%s: answered after %lld ms, longest gap between ticks %lld ms", qPrintable(trouble), answeredAfter, longest);
    QVERIFY2(longest <= WaitingWindowGap, qPrintable(QString::number(longest)));

    const int loads = a.loadsElsewhere;
    relay.thaw();
    relay.slow(0);
    relay.restore();
    for (qint64 pid : std::as_const(stopped))
        ::kill(pid_t(pid), SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(a.store.isOnline(), 30000);
    if (!confirmed) // the concert is read anew: whatever went in is shown
        QVERIFY(waitUntil([&] { return a.loadsElsewhere > loads; }));
    QVERIFY(a.step(booking(a.rows, seats.at(2), std::nullopt, nr)).committed);
    // Nothing lost, nothing twice, nothing refused written after all.
    QCOMPARE(check.value(QStringLiteral("SELECT count(*) FROM booking WHERE seat = %1").arg(seats.at(0))),
             confirmed ? 1 : 0);
    QCOMPARE(check.value(QStringLiteral("SELECT count(*) FROM booking WHERE seat = %1").arg(seats.at(1))), 0);
    QCOMPARE(check.value(QStringLiteral("SELECT count(*) FROM booking WHERE seat = %1").arg(seats.at(2))), 1);
    QVERIFY(a.load(&error));
    QCOMPARE(a.rows.bookings.contains(seats.at(0)), confirmed);
}

void TestSharedConcert::twoProcessesRaceForEverySeat()
{
    QCOMPARE(exampleDatabase(), QString());
    QProcess desks[2];
    qint32 numbers[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        desks[i].start(QStringLiteral(PV_DESK_CHILD), {m_uri});
        QVERIFY(desks[i].waitForStarted());
        QVERIFY(desks[i].waitForReadyRead(30000));
        const QByteArray line = desks[i].readLine().trimmed();
        QVERIFY2(line.startsWith("ready "), line.constData());
        numbers[i] = line.mid(6).toInt();
    }
    const QVector<int> seats = freeSeats(exampleRows());
    const auto answer = [](QProcess &p) {
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(30000))
                return QByteArray("timeout");
        }
        return p.readLine().trimmed();
    };
    for (int round = 0; round < 300; ++round) {
        const QByteArray command = "reserve " + QByteArray::number(seats.at(round % seats.size())) + '\n';
        // Both at once: each process books as soon as its line arrives.
        desks[0].write(command);
        desks[1].write(command);
        const QByteArray first = answer(desks[0]);
        const QByteArray second = answer(desks[1]);
        const int winners = int(first == "won") + int(second == "won");
        if (winners != 1)
            QFAIL(qPrintable(QStringLiteral("round %1: %2 / %3").arg(round).arg(first, second)));
        const int w = first == "won" ? 0 : 1;
        const QByteArray lost = w == 0 ? second : first;
        QCOMPARE(lost, "lost " + QByteArray::number(numbers[w]));
        desks[w].write("undo\n");
        QCOMPARE(answer(desks[w]), QByteArray("undone"));
    }
    for (QProcess &p : desks) {
        p.write("quit\n");
        QVERIFY(p.waitForFinished(30000));
    }
}

void TestSharedConcert::killedDeskLeavesNoHalfSale()
{
    QCOMPARE(exampleDatabase(), QString());
    QProcess desk;
    desk.start(QStringLiteral(PV_DESK_CHILD), {m_uri});
    QVERIFY(desk.waitForStarted());
    QVERIFY(desk.waitForReadyRead(30000));
    QVERIFY(desk.readLine().startsWith("ready "));
    desk.write("sell\n");
    // Killed somewhere in the middle of selling.
    int sold = 0;
    while (sold < 12 && desk.waitForReadyRead(30000)) {
        while (desk.canReadLine()) {
            if (desk.readLine().startsWith("sold "))
                ++sold;
        }
    }
    ::kill(pid_t(desk.processId()), SIGKILL);
    QVERIFY(desk.waitForFinished(30000));
    QVERIFY(sold >= 12);

    StoreDesk check;
    QString error;
    QVERIFY2(check.open(m_uri, &error) && check.load(&error), qPrintable(error));
    const ConcertRows &rows = check.rows;
    QVERIFY(rows.sales.size() >= sold);
    // Every sale whole: its visitor, its two seats, both admitted.
    for (const SaleRow &s : rows.sales) {
        QVERIFY(rows.visitors.contains(s.sale.visitor));
        int seats = 0;
        for (auto it = rows.bookings.cbegin(); it != rows.bookings.cend(); ++it) {
            if (*it == s.sale.visitor) {
                ++seats;
                QVERIFY(rows.admitted.contains(it.key()));
            }
        }
        QCOMPARE(seats, 2);
    }
    // And no part of one: every door visitor has its sale.
    int doorVisitors = 0;
    for (const VisitorRow &v : rows.visitors)
        doorVisitors += v.visitor.name.startsWith(QStringLiteral("Abendkasse")) ? 1 : 0;
    QCOMPARE(doorVisitors, rows.sales.size());
}

QTEST_GUILESS_MAIN(TestSharedConcert)
#include "tst_sharedconcert.moc"
