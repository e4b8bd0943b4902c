// Reading a visitor list in while seats are booked: appended, every booking
// stays with its visitor; replacing, every booked seat is freed. Either is
// one step that undo takes back to the very bytes.
#include "concertdocument.h"
#include "datafile.h"
#include "documentsetup.h"
#include "testdata.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Visitors 1, 2 and 5; Anna holds seats 10 and 11, Carla seat 20, and seat
// 30 is booked under number 4, which no visitor holds (an older file).
BookingState bookedConcert()
{
    BookingState s;
    placeSeats(s.seats, hall::AllChairs);
    setCategoryPrices(s.seats, 20, 20, 20);
    s.visitors = VisitorList(1);
    s.visitors << person(1, QStringLiteral("Anna")) << person(2, QStringLiteral("Bernd"))
               << person(5, QStringLiteral("Carla"), QStringLiteral("Kiel"));
    s.seats[10].visitorId = 1;
    s.seats[11].visitorId = 1;
    s.seats[20].visitorId = 5;
    s.seats[30].visitorId = 4;
    s.currentIndex = 2;
    return s;
}

const QByteArray kList = "Meier, Anna;Husum;;2\r\nHansen, Maike;Kiel;Rollstuhl;1\r\nPetersen, Ole;;;3\r\n";

} // namespace

class TstImportVisitors : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void eachAnswerOnTheBytes_data();
    void eachAnswerOnTheBytes();
    void appendedNumbers_data();
    void appendedNumbers();
    void theConcertsFileReadsAsBefore();
    void aFailedReadingChangesNothing();

private:
    QTemporaryDir m_dir;
    QString m_list;
};

void TstImportVisitors::init()
{
    QVERIFY(m_dir.isValid());
    m_list = m_dir.filePath(QStringLiteral("liste.txt"));
    QVERIFY(writeFileBytes(m_list, kList));
}

void TstImportVisitors::eachAnswerOnTheBytes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<VisitorList>("visitors");
    QTest::addColumn<QVector<int>>("bookedSeats"); // seat, visitor number, ...
    QTest::addColumn<QString>("stepText");

    const VisitorList old = bookedConcert().visitors;
    // Appended after the three, with numbers neither a visitor nor a seat
    // holds: 4 is the number of seat 30, 5 is Carla's.
    QTest::newRow("Anhängen") << int(ConcertDocument::AppendVisitors)
                              << (VisitorList(old)
                                  << person(6, QStringLiteral("Meier, Anna"), QStringLiteral("Husum"),
                                            QStringLiteral(" : 2 Karten"))
                                  << person(7, QStringLiteral("Hansen, Maike"), QStringLiteral("Kiel"),
                                            QStringLiteral("Rollstuhl : 1 Karten"))
                                  << person(8, QStringLiteral("Petersen, Ole"), QString(), QStringLiteral(" : 3 Karten")))
                              << QVector<int>{10, 1, 11, 1, 20, 5, 30, 4}
                              << QStringLiteral("Besucher aus „liste.txt“ angehängt");
    QTest::newRow("Ersetzen") << int(ConcertDocument::ReplaceVisitors)
                              << (VisitorList(1)
                                  << person(1, QStringLiteral("Meier, Anna"), QStringLiteral("Husum"),
                                            QStringLiteral(" : 2 Karten"))
                                  << person(2, QStringLiteral("Hansen, Maike"), QStringLiteral("Kiel"),
                                            QStringLiteral("Rollstuhl : 1 Karten"))
                                  << person(3, QStringLiteral("Petersen, Ole"), QString(), QStringLiteral(" : 3 Karten")))
                              << QVector<int>{} << QStringLiteral("Datei „liste.txt“ gelesen");
}

void TstImportVisitors::eachAnswerOnTheBytes()
{
    QFETCH(int, mode);
    QFETCH(VisitorList, visitors);
    QFETCH(QVector<int>, bookedSeats);
    QFETCH(QString, stepText);

    ConcertDocument d;
    setUpDocument(d, [](BookingState &s) { s = bookedConcert(); });
    const QByteArray before = d.serialized();
    QCOMPARE(d.seatsFreedByReplacing(), 4);

    QString error;
    QVERIFY2(d.importVisitors(m_list, ConcertDocument::ImportMode(mode), &error), qPrintable(error));
    SeatTable seats = bookedConcert().seats;
    for (int i = 1; i < seats.size(); ++i)
        seats[i].visitorId = 0;
    for (int k = 0; k < bookedSeats.size(); k += 2)
        seats[bookedSeats.at(k)].visitorId = bookedSeats.at(k + 1);
    const QByteArray after = serializeData(visitors, seats);
    QCOMPARE(d.serialized(), after);
    QCOMPARE(d.currentIndex(), d.visitorCount());
    QCOMPARE(d.undoStack()->count(), 1);
    QCOMPARE(d.undoStack()->undoText(), stepText);
    QVERIFY(d.fileName().isEmpty()); // a list read in is not the concert's file
    QCOMPARE(d.seatsFreedByReplacing(), bookedSeats.size() / 2);

    d.undoStack()->undo();
    QCOMPARE(d.serialized(), before);
    QCOMPARE(d.currentIndex(), 2);
    d.undoStack()->redo();
    QCOMPARE(d.serialized(), after);
}

// The numbers appended visitors get: their index where free, else above
// the highest in use, and past the top number the lowest free one; never a
// number a visitor or a booked seat holds.
void TstImportVisitors::appendedNumbers_data()
{
    QTest::addColumn<QVector<int>>("ids");        // of the visitors there
    QTest::addColumn<QVector<int>>("seatIds");    // booked seats 1, 2, ...
    QTest::addColumn<QVector<int>>("appended");

    QTest::newRow("no visitors yet") << QVector<int>{} << QVector<int>{} << QVector<int>{1, 2, 3};
    QTest::newRow("no visitors, an old booking") << QVector<int>{} << QVector<int>{2} << QVector<int>{1, 3, 4};
    QTest::newRow("numbers with gaps") << QVector<int>{1, 9} << QVector<int>{} << QVector<int>{3, 4, 5};
    QTest::newRow("the top number in use")
        << QVector<int>{1, 2147483647} << QVector<int>{3} << QVector<int>{2, 4, 5};
}

void TstImportVisitors::appendedNumbers()
{
    QFETCH(QVector<int>, ids);
    QFETCH(QVector<int>, seatIds);
    QFETCH(QVector<int>, appended);
    ConcertDocument d;
    setUpDocument(d, [&](BookingState &s) {
        for (int id : ids)
            s.visitors.append(person(id, QStringLiteral("Gast %1").arg(id)));
        for (int k = 0; k < seatIds.size(); ++k)
            s.seats[k + 1].visitorId = seatIds.at(k);
    });
    const int first = d.visitorCount() + 1;
    QString error;
    QVERIFY2(d.importVisitors(m_list, ConcertDocument::AppendVisitors, &error), qPrintable(error));
    QVector<int> got;
    for (int i = first; i <= d.visitorCount(); ++i)
        got << d.visitors().at(i).id;
    QCOMPARE(got, appended);
    for (int k = 0; k < seatIds.size(); ++k)
        QCOMPARE(d.seats().at(k + 1).visitorId, seatIds.at(k));
}

// After a list was read in, the concert's own file (.csv) reads as it
// always did, bookings and all, and counts as saved again.
void TstImportVisitors::theConcertsFileReadsAsBefore()
{
    ConcertDocument d;
    setUpDocument(d, [](BookingState &s) { s = bookedConcert(); });
    const QString own = m_dir.filePath(QStringLiteral("konzert.csv"));
    QString error;
    QVERIFY(d.save(own, &error));
    const QByteArray saved = d.serialized();

    QVERIFY2(d.importVisitors(m_list, ConcertDocument::ReplaceVisitors, &error), qPrintable(error));
    QCOMPARE(d.occupiedSeatCount(), 0);
    QCOMPARE(d.visitors().at(1).name, QStringLiteral("Meier, Anna"));
    QCOMPARE(d.fileName(), own);
    QVERIFY(d.hasUnsavedChanges());

    QVERIFY2(d.read(own, &error), qPrintable(error));
    QCOMPARE(d.serialized(), saved);
    QCOMPARE(d.occupiedSeatCount(), 4);
    QVERIFY(!d.hasUnsavedChanges());
}

void TstImportVisitors::aFailedReadingChangesNothing()
{
    ConcertDocument d;
    setUpDocument(d, [](BookingState &s) { s = bookedConcert(); });
    const QByteArray before = d.serialized();
    const QString underFile = m_list + QStringLiteral("/liste.txt");
    for (const QString &path : {underFile, m_dir.path(), m_dir.filePath(QStringLiteral("fehlt.txt"))}) {
        for (auto mode : {ConcertDocument::AppendVisitors, ConcertDocument::ReplaceVisitors}) {
            QString error;
            QVERIFY(!d.importVisitors(path, mode, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(d.serialized(), before);
            QCOMPARE(d.undoStack()->count(), 0);
        }
    }
}

QTEST_GUILESS_MAIN(TstImportVisitors)
#include "tst_importvisitors.moc"
