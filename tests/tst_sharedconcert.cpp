// One concert in a PostgreSQL database, worked on by several desks: each
// desk a document on a connection of its own, against a server of the
// test's own.
#include "concertdocument.h"
#include "concertstore.h"
#include "databasename.h"
#include "halllayout.h"
#include "pgserver.h"
#include "shareddesk.h"
#include "testdata.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>

namespace {

const QString Example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");

// Free seats of the example that the seating offers.
QVector<int> freeSeats(const ConcertDocument &doc)
{
    QVector<int> seats;
    for (int s = 1; s < doc.seats().size(); ++s) {
        if (doc.isSellable(s))
            seats.append(s);
    }
    return seats;
}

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
    void undoTakesBackOnlyWhatIsStillAsLeft();
    void numbersNeverCollide();
    void currentVisitorDeletedElsewhere();
    void lockHeldElsewhereRefusesInsteadOfWaiting();
    void staleStepsNeverSplitTheConcert_data();
    void staleStepsNeverSplitTheConcert();
    void doorsShareAdmissionsAndSales();
    void serverAwayLocksBooking();
    void twoProcessesRaceForEverySeat();
    void killedDeskLeavesNoHalfSale();

private:
    // A database of its own for the test, holding the example concert.
    QString exampleDatabase();

    QTemporaryDir m_dir;
    std::unique_ptr<PgServer> m_server;
    QString m_uri;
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
    const QString name = QStringLiteral("konzert%1").arg(++m_databases);
    QVERIFY2(m_server->createDatabase(name, &error), qPrintable(error));
    m_uri = m_server->uri(name);
}

void TestSharedConcert::cleanupTestCase()
{
    m_server.reset();
}

QString TestSharedConcert::exampleDatabase()
{
    ConcertDocument file;
    QString error;
    if (!file.read(Example, &error))
        return error;
    ConcertStore store;
    if (!store.open(m_uri, &error) || !store.copyIn(file.rows(), &error))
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
    Desk desk;
    QString error;
    QVERIFY2(desk.open(m_uri, &error), qPrintable(error));
    QCOMPARE(desk.doc.fileName(), m_uri);
    QVERIFY(!desk.doc.hasUnsavedChanges());
    const QString out = m_dir.filePath(QStringLiteral("ausgabe.csv"));
    QVERIFY2(desk.doc.save(out, &error), qPrintable(error));
    QCOMPARE(fileBytes(out), fileBytes(Example));
    // The export leaves the concert in the database.
    QCOMPARE(desk.doc.fileName(), m_uri);
    QVERIFY(desk.doc.isShared());
}

void TestSharedConcert::copyingInSaysWhatIsThere()
{
    ConcertStore store;
    QString error;
    QVERIFY2(store.open(m_uri, &error), qPrintable(error));
    bool concert = true;
    int booked = -1;
    QVERIFY(store.holdsConcert(&concert, &booked, &error));
    QVERIFY(!concert);
    QCOMPARE(booked, 0);
    QCOMPARE(exampleDatabase(), QString());
    QVERIFY(store.holdsConcert(&concert, &booked, &error));
    QVERIFY(concert);
    ConcertDocument file;
    QVERIFY(file.read(Example, &error));
    QCOMPARE(booked, file.occupiedSeatCount());
    // A file with a price the database does not take goes in not at all.
    ConcertRows rows = file.rows();
    rows.prices[7] = 5000.0f;
    rows.visitors.clear();
    QVERIFY(!store.copyIn(rows, &error));
    QVERIFY(store.holdsConcert(&concert, &booked, &error));
    QCOMPARE(booked, file.occupiedSeatCount());
}

void TestSharedConcert::emptyDatabaseHasNoConcert()
{
    Desk desk;
    QString error;
    QVERIFY(!desk.open(m_uri, &error));
    QCOMPARE(error, ConcertStore::emptyDatabaseText());
    QVERIFY(!desk.doc.isShared());
}

void TestSharedConcert::quickerDeskWinsEveryRound()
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
    const QVector<int> seats = freeSeats(a.doc);
    QVERIFY(seats.size() > 100);
    for (int round = 0; round < 1000; ++round) {
        const int seat = seats.at(round % seats.size());
        // Both desks see the seat free; the one that books first gets it.
        QVERIFY(a.doc.refreshShared());
        QVERIFY(b.doc.refreshShared());
        Desk &first = round % 2 ? b : a;
        Desk &second = round % 2 ? a : b;
        const qint32 winner = round % 2 ? bNr : aNr;
        QVERIFY(first.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
        const bool secondWon = second.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking;
        if (secondWon || second.doc.seats().at(seat).visitorId != winner)
            QFAIL(qPrintable(QStringLiteral("round %1: seat %2 given twice or not shown").arg(round).arg(seat)));
        QCOMPARE(second.doc.lastRefusal(),
                 QStringLiteral("%1 wurde eben an einer anderen Kasse gebucht.").arg(second.doc.seatName(seat)));
        QVERIFY(first.doc.undo());
    }
    // Nothing of the losing clicks reached the database.
    QVERIFY(a.doc.refreshShared());
    ConcertDocument file;
    QVERIFY(file.read(Example, &error));
    QCOMPARE(a.doc.occupiedSeatCount(), file.occupiedSeatCount());
}

void TestSharedConcert::changeReachesTheOtherDeskUnasked()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    a.doc.newVisitor();
    a.doc.setName(QStringLiteral("Lund, Ebba"));
    QVERIFY(b.doc.setCurrent(2));
    const qint32 bCurrent = b.doc.currentVisitor().id;
    QSignalSpy changes(&b.doc, &ConcertDocument::changed);
    const int seat = freeSeats(a.doc).first();
    QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    // No call at b: its connection hears of the change by itself.
    QTRY_COMPARE_WITH_TIMEOUT(b.doc.seats().at(seat).visitorId, a.doc.currentVisitor().id, 20000);
    QCOMPARE(b.doc.visitors().last().name, QStringLiteral("Lund, Ebba"));
    // What b's operator works on stays as it is.
    QCOMPARE(b.doc.currentVisitor().id, bCurrent);
    for (const QList<QVariant> &c : std::as_const(changes))
        QVERIFY(!c.at(0).value<DocumentChange>().has(DocumentChange::Current));
}

void TestSharedConcert::undoTakesBackOnlyWhatIsStillAsLeft()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    a.doc.newVisitor();
    b.doc.newVisitor();
    const int seat = freeSeats(a.doc).first();

    // b moved the seat to its visitor since: a's booking is not a's to undo.
    QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QVERIFY(b.doc.refreshShared());
    QVERIFY(b.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::FreeMode | ConcertDocument::ReserveMode)
                .changedBooking);
    QSignalSpy notices(&a.doc, &ConcertDocument::notice);
    QVERIFY(!a.doc.undo());
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("Rückgängig nicht möglich: %1 wurde inzwischen an einer anderen Kasse geändert.")
                 .arg(a.doc.seatName(seat)));
    QVERIFY(a.doc.undoStack()->canUndo()); // still there, for when it is
    QVERIFY(a.doc.refreshShared());
    QCOMPARE(a.doc.seats().at(seat).visitorId, b.doc.currentVisitor().id);

    // Another field of the same visitor changed elsewhere does not stand in
    // the way, and stays.
    const int index = 1;
    QVERIFY(a.doc.setCurrent(index));
    // Typed letter by letter: one step.
    for (const QString &typed : {QStringLiteral("N"), QStringLiteral("Neu,"), QStringLiteral("Neu, Name")})
        a.doc.setName(typed);
    a.doc.endEditStep();
    QVERIFY(b.doc.refreshShared());
    QVERIFY(b.doc.setCurrent(index));
    b.doc.setPlace(QStringLiteral("Neuort"));
    QVERIFY(a.doc.refreshShared());
    QVERIFY(a.doc.undo());
    QVERIFY(b.doc.refreshShared());
    QCOMPARE(b.doc.visitors().at(index).place, QStringLiteral("Neuort"));
    QCOMPARE(b.doc.visitors().at(index).name, QStringLiteral("Müller, Anna"));
    // Redo sets the name again.
    QVERIFY(a.doc.redo());
    QVERIFY(b.doc.refreshShared());
    QCOMPARE(b.doc.visitors().at(index).name, QStringLiteral("Neu, Name"));
}

void TestSharedConcert::numbersNeverCollide()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    QSet<qint32> numbers;
    for (const VisitorRow &v : a.doc.rows().visitors)
        numbers.insert(v.visitor.id);
    for (int i = 0; i < 20; ++i) {
        // Neither desk hears of the other's new visitor in between.
        Desk &desk = i % 2 ? b : a;
        desk.doc.newVisitor();
        const qint32 nr = desk.doc.currentVisitor().id;
        QVERIFY2(!numbers.contains(nr), qPrintable(QString::number(nr)));
        numbers.insert(nr);
    }
    QVERIFY(a.doc.refreshShared());
    QCOMPARE(a.doc.visitorCount(), numbers.size());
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
    QVERIFY(b.doc.deleteVisitor(3));
    QSignalSpy notices(&a.doc, &ConcertDocument::notice);
    QTRY_COMPARE_WITH_TIMEOUT(a.doc.currentIndex(), 0, 20000);
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("Besucher Nr. %1 wurde an einer anderen Kasse gelöscht.").arg(number));
    const QByteArray before = a.doc.serialized();
    a.doc.setName(QStringLiteral("getippt"));
    QVERIFY(!a.doc.clickSeat(freeSeats(a.doc).first(), Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QCOMPARE(a.doc.serialized(), before);
    // This desk's own undo of a new visitor is no news.
    a.doc.newVisitor();
    QVERIFY(a.doc.undo());
    QCOMPARE(notices.last().at(0).toString(),
             QStringLiteral("Besucher Nr. %1 wurde an einer anderen Kasse gelöscht.").arg(number));
}

// A table locked by someone else: the step is refused after a few seconds
// and nothing changes; once the lock is gone, booking works.
void TestSharedConcert::lockHeldElsewhereRefusesInsteadOfWaiting()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    a.doc.newVisitor();
    const int seat = freeSeats(a.doc).first();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("locker"));
        bool local = false;
        QVERIFY2(databasename::configure(admin, m_uri, &local, &error), qPrintable(error));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        QSqlQuery q(admin);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("LOCK TABLE booking IN ACCESS EXCLUSIVE MODE")));
        QVERIFY(!a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
        QCOMPARE(a.doc.lastRefusal(),
                 QStringLiteral("Die Datenbank ist gerade belegt; nichts geändert. Bitte noch einmal versuchen."));
        QVERIFY(a.store.isOnline());
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
}

// What one desk does while the other has not yet heard of its last step:
// the later step is refused when it would leave a booking without its
// visitor, a seat the seating does not offer, or a booking moved to
// someone else; steps on other rows go through.
void TestSharedConcert::staleStepsNeverSplitTheConcert_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("secondTaken");
    QTest::newRow("booking for a visitor deleted meanwhile") << 0 << false;
    QTest::newRow("deleting a visitor booked meanwhile") << 1 << false;
    QTest::newRow("booking in a seating changed meanwhile") << 2 << false;
    QTest::newRow("replacing the visitors after a booking") << 3 << false;
    QTest::newRow("deleting two other visitors") << 4 << true;
    QTest::newRow("a new visitor after another desk's") << 5 << true;
}

void TestSharedConcert::staleStepsNeverSplitTheConcert()
{
    QFETCH(int, scene);
    QFETCH(bool, secondTaken);
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    const int seat = freeSeats(a.doc).first();
    const QString list = m_dir.filePath(QStringLiteral("liste%1.txt").arg(m_databases));
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Neu, Eins;Ort;;1\r\nNeu, Zwei;Ort;;1\r\nNeu, Drei;Ort;;1\r\n");
    }
    bool taken = false;
    switch (scene) {
    case 0:
        QVERIFY(a.doc.deleteVisitor(3));
        QVERIFY(b.doc.setCurrent(3));
        taken = b.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking;
        break;
    case 1:
        QVERIFY(a.doc.setCurrent(3));
        QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
        taken = b.doc.deleteVisitor(3);
        break;
    case 2:
        a.doc.setVariant(hall::BenchesOnly);
        QVERIFY(b.doc.setCurrent(1));
        for (int s : freeSeats(b.doc)) {
            if (!a.doc.isSellable(s)) { // a chair the benches-only seating leaves out
                taken = b.doc.clickSeat(s, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking;
                break;
            }
        }
        break;
    case 3:
        QVERIFY(a.doc.setCurrent(3));
        QVERIFY(a.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
        taken = b.doc.importVisitors(list, ConcertDocument::ReplaceVisitors, &error);
        QVERIFY(!error.isEmpty());
        break;
    case 4:
        QVERIFY(a.doc.deleteVisitor(1));
        taken = b.doc.deleteVisitor(4);
        break;
    case 5:
        a.doc.newVisitor();
        b.doc.newVisitor();
        taken = true;
        break;
    }
    QCOMPARE(taken, secondTaken);
    // Whatever happened, the database holds one whole concert: no booking
    // without its visitor, none on a seat the seating does not offer.
    Desk check;
    QVERIFY2(check.open(m_uri, &error), qPrintable(error));
    const ConcertRows rows = check.doc.rows();
    for (auto it = rows.bookings.cbegin(); it != rows.bookings.cend(); ++it) {
        QVERIFY2(rows.visitors.contains(*it), qPrintable(QString::number(*it)));
        QVERIFY(check.doc.seats().at(it.key()).number != 0);
    }
    // Both desks show it once they have heard.
    QVERIFY(a.doc.refreshShared());
    QVERIFY(b.doc.refreshShared());
    QCOMPARE(a.doc.serialized(), check.doc.serialized());
    QCOMPARE(b.doc.serialized(), check.doc.serialized());
}

void TestSharedConcert::doorsShareAdmissionsAndSales()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a, b;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    QVERIFY2(b.open(m_uri, &error), qPrintable(error));
    a.doc.ensureConcertId();
    QVERIFY(!a.doc.concertId().isEmpty());
    // b makes one at the same moment: the first in the database counts.
    b.doc.ensureConcertId();
    QCOMPARE(b.doc.concertId(), a.doc.concertId());

    const QString code = a.doc.ticketCode(1);
    QCOMPARE(a.doc.admit(code).outcome, AdmissionResult::Admitted);
    // b has not heard of it yet, and still says what happened.
    const AdmissionResult again = b.doc.admit(code);
    QCOMPARE(again.outcome, AdmissionResult::AlreadyAdmitted);
    QVERIFY(again.headline.startsWith(QStringLiteral("Schon eingelassen um")));

    const int seat = freeSeats(a.doc).first();
    QCOMPARE(a.doc.sell({seat}, DoorSale::Cash).outcome, AdmissionResult::Sold);
    const AdmissionResult late = b.doc.sell({seat}, DoorSale::Card);
    QCOMPARE(late.outcome, AdmissionResult::Refused);
    QCOMPARE(late.headline, QStringLiteral("%1 wurde eben an einer anderen Kasse gebucht.").arg(b.doc.seatName(seat)));
    QCOMPARE(b.doc.doorSales().size(), 1);
    QCOMPARE(b.doc.doorSales().first().payment, DoorSale::Cash);
    QVERIFY(b.doc.admittedAt(seat).isValid());
}

void TestSharedConcert::serverAwayLocksBooking()
{
    QCOMPARE(exampleDatabase(), QString());
    Desk a;
    QString error;
    QVERIFY2(a.open(m_uri, &error), qPrintable(error));
    a.store.setWatchInterval(100);
    a.doc.newVisitor();
    const QVector<int> seats = freeSeats(a.doc);
    QSignalSpy connection(&a.store, &ConcertStore::connectionChanged);

    QVERIFY2(m_server->stop(&error), qPrintable(error));
    QVERIFY(!a.doc.clickSeat(seats.at(0), Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QCOMPARE(a.doc.lastRefusal(), ConcertStore::offlineText());
    QCOMPARE(a.doc.seats().at(seats.at(0)).visitorId, 0);
    QVERIFY(!a.store.isOnline());
    QCOMPARE(connection.last().at(1).toString(), ConcertStore::offlineText());
    // No new visitor either, and what the desk shows stays.
    const int count = a.doc.visitorCount();
    a.doc.newVisitor();
    QCOMPARE(a.doc.visitorCount(), count);

    QVERIFY2(m_server->start(&error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(a.store.isOnline(), 30000);
    QVERIFY(connection.last().at(0).toBool());
    QVERIFY(a.doc.clickSeat(seats.at(0), Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    Desk other;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));
    QCOMPARE(other.doc.seats().at(seats.at(0)).visitorId, a.doc.currentVisitor().id);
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
    ConcertDocument view;
    QString error;
    QVERIFY(view.read(Example, &error));
    const QVector<int> seats = freeSeats(view);
    const auto answer = [](QProcess &p) {
        while (!p.canReadLine()) {
            if (!p.waitForReadyRead(30000))
                return QByteArray("timeout");
        }
        return p.readLine().trimmed();
    };
    for (int round = 0; round < 1000; ++round) {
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
    {
        Desk setup;
        QString error;
        QVERIFY2(setup.open(m_uri, &error), qPrintable(error));
        setup.doc.ensureConcertId();
    }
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

    Desk check;
    QString error;
    QVERIFY2(check.open(m_uri, &error), qPrintable(error));
    const ConcertRows rows = check.doc.rows();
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
