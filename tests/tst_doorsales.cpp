// Selling at the door through the concert document: a sale books, admits
// and journals in one step, undo takes it back, the data file keeps it, and
// the journals of a crashed desk or of another desk bring it back on reading
// without ever giving one seat to two people.
#include "admissionjournal.h"
#include "concertdocument.h"
#include "datafile.h"
#include "documentsetup.h"
#include "testdata.h"
#include "ticketcode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A saved concert with Anna Berg (1) on row 3 seats 5 and 6; row 1 is free.
struct DoorDesk
{
    QTemporaryDir dir;
    QString file;
    ConcertDocument doc;
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(19, 40));
    int anna1 = 0, anna2 = 0, front1 = 0, front2 = 0;
    bool saved = false;

    DoorDesk()
    {
        file = dir.filePath(QStringLiteral("konzert.csv"));
        doc.setClock([this] { return now; });
        anna1 = seatNumbered(doc.seats(), 3, 5);
        anna2 = seatNumbered(doc.seats(), 3, 6);
        front1 = seatNumbered(doc.seats(), 1, 1);
        front2 = seatNumbered(doc.seats(), 1, 2);
        setUpDocument(doc, [&](BookingState &s) {
            Visitor anna;
            anna.id = 1;
            anna.name = QStringLiteral("Anna Berg");
            s.visitors = {Visitor(), anna};
            s.seats[anna1].visitorId = 1;
            s.seats[anna2].visitorId = 1;
        });
        QString error;
        saved = doc.save(file, &error);
    }
    QString journal(const QString &desk = QString()) const { return admissionjournal::pathFor(file, desk); }
    double priceOf(int seat) const { return double(doc.seats().at(seat).price); }
};

// A second desk reading the same file, as another laptop at the door would.
bool readAt(ConcertDocument &doc, const QString &file, const QString &desk = QString())
{
    QString error;
    doc.setDesk(desk);
    return doc.read(file, &error);
}

} // namespace

class TstDoorSales : public QObject
{
    Q_OBJECT

private slots:
    void saleBooksAdmitsAndJournals_data();
    void saleBooksAdmitsAndJournals();
    void refusedSalesChangeNothing_data();
    void refusedSalesChangeNothing();
    void undoTakesTheSaleBack();
    void remainderTicketCodes();
    void fileKeepsTheSales();
    void journalBringsBackASaleNotSaved();
    void cutSaleLineIsNoSale();
    void twoDesksSellingOneSeatIsAConflict();
    void namesOfDoorSaleVisitors();
    void unwritableJournalStopsUndoAndRedo();
    void saveUnderAnotherNameKeepsTheDoor();
    void saleLineTwiceCountsOnce();
};

void TstDoorSales::saleBooksAdmitsAndJournals_data()
{
    QTest::addColumn<int>("payment");
    QTest::addColumn<QString>("paymentName");
    QTest::addColumn<bool>("paid");
    QTest::newRow("Bar") << int(DoorSale::Cash) << QStringLiteral("Bar") << true;
    QTest::newRow("Karte") << int(DoorSale::Card) << QStringLiteral("Karte") << true;
    QTest::newRow("Frei") << int(DoorSale::Free) << QStringLiteral("Frei") << false;
}

void TstDoorSales::saleBooksAdmitsAndJournals()
{
    QFETCH(int, payment);
    QFETCH(QString, paymentName);
    QFETCH(bool, paid);
    DoorDesk d;
    QVERIFY(d.saved);
    const int visitorsBefore = d.doc.visitorCount();
    const double expected = paid ? d.priceOf(d.front1) + d.priceOf(d.front2) : 0.0;
    const double seatPrice = d.priceOf(d.front1);
    QVERIFY(expected > 0 || !paid);

    // The same seat named twice (a ticket scanned twice) counts once.
    const AdmissionResult r = d.doc.sell({d.front2, d.front1, d.front2}, DoorSale::Payment(payment));
    QCOMPARE(r.outcome, AdmissionResult::Sold);
    QVERIFY(r.admitted());
    QCOMPARE(r.name, QStringLiteral("Abendkasse 1"));
    QCOMPARE(r.seatsText, QStringLiteral("Reihe 1 Platz 1, 2"));

    QCOMPARE(d.doc.visitorCount(), visitorsBefore + 1);
    const Visitor &sold = d.doc.visitors().last();
    QCOMPARE(sold.name, QStringLiteral("Abendkasse 1"));
    QVERIFY(sold.id > 1);
    QCOMPARE(d.doc.seats().at(d.front1).visitorId, sold.id);
    QCOMPARE(d.doc.seats().at(d.front2).visitorId, sold.id);
    QVERIFY(d.doc.admittedAt(d.front1).isValid());
    QVERIFY(d.doc.admittedAt(d.front2).isValid());
    QCOMPARE(d.doc.doorSales().size(), 1);
    QCOMPARE(d.doc.doorSales().first().visitor, sold.id);
    QCOMPARE(int(d.doc.doorSales().first().payment), payment);
    QCOMPARE(d.doc.doorSales().first().price, expected);
    // A seat given away has no price: its ticket and the booking figures say 0.
    QCOMPARE(d.priceOf(d.front1), paid ? seatPrice : 0.0);

    // One line, the whole sale: on the disk before it counted.
    const QList<QByteArray> lines = fileLines(d.journal());
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains(";verkauft;" + paymentName.toUtf8() + ';'));
    admissionjournal::Contents contents;
    QString error;
    QVERIFY(admissionjournal::read(d.journal(), &contents, &error));
    QCOMPARE(contents.events.size(), 1);
    QCOMPARE(contents.events.first().seats, (QVector<int>{d.front1, d.front2}));
    QCOMPARE(contents.events.first().name, QStringLiteral("Abendkasse 1"));
    QCOMPARE(contents.events.first().sale.price, expected);
}

void TstDoorSales::refusedSalesChangeNothing_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("headline");
    QTest::newRow("seat taken") << QStringLiteral("taken") << QStringLiteral("Reihe 3 Platz 5 ist schon vergeben");
    QTest::newRow("no seat") << QStringLiteral("none") << QStringLiteral("Kein Platz gewählt");
    QTest::newRow("seat not offered") << QStringLiteral("unoffered") << QStringLiteral("Platz nicht im Angebot");
    QTest::newRow("journal is a folder") << QStringLiteral("folder") << QStringLiteral("Verkauf nicht gespeichert");
    QTest::newRow("not saved yet") << QStringLiteral("unsaved") << QStringLiteral("Einlass nicht möglich");
}

void TstDoorSales::refusedSalesChangeNothing()
{
    QFETCH(QString, what);
    QFETCH(QString, headline);
    DoorDesk d;
    QVERIFY(d.saved);
    QVector<int> seats{d.front1};
    if (what == QLatin1String("taken")) {
        seats = {d.front1, d.anna1};
    } else if (what == QLatin1String("none")) {
        seats.clear();
    } else if (what == QLatin1String("unoffered")) {
        // Benches only: the chairs have no number.
        d.doc.setVariant(hall::BenchesOnly);
        int chair = 0;
        for (int i = 1; i < d.doc.seats().size() && chair == 0; ++i) {
            if (d.doc.seats().at(i).number == 0)
                chair = i;
        }
        QVERIFY(chair > 0);
        seats = {chair};
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(d.journal()));
    }
    ConcertDocument fresh;
    ConcertDocument &doc = what == QLatin1String("unsaved") ? fresh : d.doc;
    const QByteArray before = doc.serialized();
    const int steps = doc.undoStack()->count();

    const AdmissionResult r = doc.sell(seats, DoorSale::Cash);
    QVERIFY(!r.admitted());
    QVERIFY2(r.headline.startsWith(headline), qPrintable(r.headline));
    QCOMPARE(doc.serialized(), before);
    QCOMPARE(doc.undoStack()->count(), steps);
    QCOMPARE(doc.admittedSeatCount(), 0);
    QVERIFY(doc.doorSales().isEmpty());
}

void TstDoorSales::undoTakesTheSaleBack()
{
    DoorDesk d;
    QVERIFY(d.saved);
    const QByteArray before = d.doc.serialized();
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Card).admitted());
    const QByteArray after = d.doc.serialized();

    d.now = d.now.addSecs(60);
    d.doc.undoStack()->undo();
    QCOMPARE(d.doc.serialized(), before);
    QCOMPARE(d.doc.seats().at(d.front1).visitorId, 0);
    QVERIFY(!d.doc.admittedAt(d.front1).isValid());
    QVERIFY(d.doc.doorSales().isEmpty());
    QList<QByteArray> lines = fileLines(d.journal());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(1).contains(";storniert;"));

    d.now = d.now.addSecs(60);
    d.doc.undoStack()->redo();
    QCOMPARE(d.doc.serialized(), after);
    QVERIFY(d.doc.admittedAt(d.front1).isValid());

    // Taken back once more, then read by another desk: the journal says
    // sold, cancelled, sold, cancelled; nothing is sold.
    d.now = d.now.addSecs(60);
    d.doc.undoStack()->undo();
    ConcertDocument other;
    QVERIFY(readAt(other, d.file));
    QCOMPARE(other.seats().at(d.front1).visitorId, 0);
    QVERIFY(other.doorSales().isEmpty());
    QCOMPARE(other.admittedSeatCount(), 0);
    QVERIFY(other.journalProblems().isEmpty());
}

void TstDoorSales::remainderTicketCodes()
{
    DoorDesk d;
    QVERIFY(d.saved);
    const auto seatCode = [&](int seat) {
        return ticketcode::make(d.doc.concertId(), ticketcode::Kind::Seat, seat);
    };
    QCOMPARE(d.doc.sellableSeatOfCode(seatCode(d.front1)), d.front1);
    QCOMPARE(d.doc.sellableSeatOfCode(ticketcode::grouped(seatCode(d.front1)).toLower()), d.front1);
    QCOMPARE(d.doc.sellableSeatOfCode(seatCode(d.anna1)), 0); // sold: admit lets Anna in
    QCOMPARE(d.doc.sellableSeatOfCode(ticketcode::make(d.doc.concertId(), ticketcode::Kind::Visitor, 1)), 0);
    const QString other = d.doc.concertId() == QLatin1String("BBBBB") ? QStringLiteral("CCCCC") : QStringLiteral("BBBBB");
    QCOMPARE(d.doc.sellableSeatOfCode(ticketcode::make(other, ticketcode::Kind::Seat, d.front1)), 0);
    QCOMPARE(d.doc.sellableSeatOfCode(QStringLiteral("Kaffee")), 0);
    // Once sold the remainder ticket admits, and a second sale is refused.
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Cash).admitted());
    QCOMPARE(d.doc.sellableSeatOfCode(seatCode(d.front1)), 0);
    QCOMPARE(d.doc.admit(seatCode(d.front1)).outcome, AdmissionResult::AlreadyAdmitted);
}

void TstDoorSales::fileKeepsTheSales()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QVERIFY(d.doc.sell({d.front1, d.front2}, DoorSale::Cash).admitted());
    QVERIFY(d.doc.sell({seatNumbered(d.doc.seats(), 2, 1)}, DoorSale::Free, QStringLiteral("Pfarrer; Müller")).admitted());
    QString error;
    QVERIFY(d.doc.save(d.file, &error));
    const DoorSaleList sold = d.doc.doorSales();

    // Read anew: the same sales, and their seats admitted.
    ConcertDocument again;
    QVERIFY(readAt(again, d.file));
    QCOMPARE(again.serialized(), d.doc.serialized());
    QCOMPARE(again.doorSales().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(again.doorSales().at(i).key, sold.at(i).key);
        QCOMPARE(again.doorSales().at(i).payment, sold.at(i).payment);
        QCOMPARE(again.doorSales().at(i).price, sold.at(i).price);
        QCOMPARE(again.doorSales().at(i).visitor, sold.at(i).visitor);
    }
    QCOMPARE(again.visitors().last().name, QStringLiteral("Pfarrer, Müller"));
    QCOMPARE(again.admittedSeatCount(), 3);
    QVERIFY(!again.hasUnsavedChanges());

    // A reader that knows nothing of sales sees plain visitors with seats.
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    VisitorList visitors(1);
    QFile f(d.file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(parseDataBytes(f.readAll(), true, visitors, seats, &error));
    QCOMPARE(visitors.size(), 4);
    QCOMPARE(seats.at(d.front1).visitorId, sold.first().visitor);
}

void TstDoorSales::journalBringsBackASaleNotSaved()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QVERIFY(d.doc.sell({d.front1, d.front2}, DoorSale::Card, QStringLiteral("Familie Groß")).admitted());
    const qint32 id = d.doc.visitors().last().id;
    // The laptop dies before a save: the file knows nothing of the sale.
    ConcertDocument restarted;
    QVERIFY(readAt(restarted, d.file));
    QCOMPARE(restarted.visitors().last().name, QStringLiteral("Familie Groß"));
    QCOMPARE(restarted.visitors().last().id, id);
    QCOMPARE(restarted.seats().at(d.front1).visitorId, id);
    QCOMPARE(restarted.seats().at(d.front2).visitorId, id);
    QCOMPARE(restarted.admittedSeatCount(), 2);
    QCOMPARE(restarted.doorSales().size(), 1);
    QCOMPARE(restarted.doorSales().first().payment, DoorSale::Card);
    QCOMPARE(restarted.doorSales().first().price, d.priceOf(d.front1) + d.priceOf(d.front2));
    // Not in the file yet: it wants saving.
    QVERIFY(restarted.hasUnsavedChanges());
    QVERIFY(restarted.journalProblems().isEmpty());
}

void TstDoorSales::cutSaleLineIsNoSale()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Cash).admitted());
    QVERIFY(d.doc.sell({d.front2, seatNumbered(d.doc.seats(), 1, 3)}, DoorSale::Cash).admitted());
    // Power lost in the middle of writing the second sale.
    QFile f(d.journal());
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    QVERIFY(f.resize(bytes.size() - 20));
    f.close();

    ConcertDocument restarted;
    QVERIFY(readAt(restarted, d.file));
    QCOMPARE(restarted.doorSales().size(), 1);
    QVERIFY(restarted.seats().at(d.front1).visitorId != 0);
    QCOMPARE(restarted.seats().at(d.front2).visitorId, 0);
    QCOMPARE(restarted.seats().at(seatNumbered(restarted.seats(), 1, 3)).visitorId, 0);
    QCOMPARE(restarted.admittedSeatCount(), 1);
    QCOMPARE(restarted.journalProblems().size(), 1);
}

void TstDoorSales::twoDesksSellingOneSeatIsAConflict()
{
    DoorDesk d;
    QVERIFY(d.saved);
    ConcertDocument tuer2;
    tuer2.setClock([&d] { return d.now.addSecs(30); });
    QVERIFY(readAt(tuer2, d.file, QStringLiteral("tuer2")));

    // Both sell row 1 seat 1; the second desk also sells seat 2 alone.
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Cash).admitted());
    QVERIFY(tuer2.sell({d.front1}, DoorSale::Card).admitted());
    QVERIFY(tuer2.sell({d.front2}, DoorSale::Cash).admitted());

    ConcertDocument office;
    QVERIFY(readAt(office, d.file, QStringLiteral("buero")));
    // The first sale in time holds the seat; the other is reported, not doubled.
    QCOMPARE(office.doorSales().size(), 2);
    QCOMPARE(office.doorSales().first().payment, DoorSale::Cash);
    const qint32 holder = office.seats().at(d.front1).visitorId;
    int holders = 0;
    for (const Visitor &v : office.visitors())
        holders += v.id == holder ? 1 : 0;
    QCOMPARE(holders, 1);
    QVERIFY(office.seats().at(d.front2).visitorId != 0);
    QCOMPARE(office.journalProblems().size(), 1);
    QVERIFY2(office.journalProblems().first().startsWith(QStringLiteral("Konflikt: Reihe 1 Platz 1")),
             qPrintable(office.journalProblems().first()));
    // Visitor numbers made at two desks never share seats.
    QSet<qint32> ids;
    for (int i = 1; i < office.visitors().size(); ++i)
        ids.insert(office.visitors().at(i).id);
    QCOMPARE(ids.size(), office.visitorCount());
}

void TstDoorSales::namesOfDoorSaleVisitors()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QCOMPARE(d.doc.nextDoorSaleName(), QStringLiteral("Abendkasse 1"));
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Cash).admitted());
    QVERIFY(d.doc.sell({d.front2}, DoorSale::Cash, QStringLiteral("  Herr\nKlein ")).admitted());
    QCOMPARE(d.doc.visitors().last().name, QStringLiteral("Herr Klein"));
    QCOMPARE(d.doc.nextDoorSaleName(), QStringLiteral("Abendkasse 2"));
    // Undone, the number is free again.
    d.doc.undoStack()->undo();
    d.doc.undoStack()->undo();
    QCOMPARE(d.doc.nextDoorSaleName(), QStringLiteral("Abendkasse 1"));
}

// Taking a sale back, or selling it again, is on the disk first: when the
// journal cannot be written the step is not done and the stack stays where
// it was, so the next undo or redo neither counts twice nor loses a visitor.
void TstDoorSales::unwritableJournalStopsUndoAndRedo()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Cash).admitted());
    const QByteArray sold = d.doc.serialized();
    const QString aside = d.journal() + QStringLiteral(".weg");
    const auto breakJournal = [&] { return QFile::rename(d.journal(), aside) && QDir().mkdir(d.journal()); };
    const auto mendJournal = [&] { return QDir().rmdir(d.journal()) && QFile::rename(aside, d.journal()); };

    QVERIFY(breakJournal());
    QVERIFY(!d.doc.undo());
    QCOMPARE(d.doc.serialized(), sold);
    QVERIFY(d.doc.undoStack()->canUndo());
    QVERIFY(!d.doc.undoStack()->canRedo());
    QVERIFY(mendJournal());
    QVERIFY(d.doc.undo());
    QVERIFY(d.doc.doorSales().isEmpty());

    QVERIFY(breakJournal());
    QVERIFY(!d.doc.redo());
    QVERIFY(d.doc.doorSales().isEmpty());
    QVERIFY(d.doc.undoStack()->canRedo());
    QVERIFY(mendJournal());
    QVERIFY(d.doc.redo());
    QCOMPARE(d.doc.serialized(), sold);
    QVERIFY(d.doc.undo());
    QVERIFY(d.doc.doorSales().isEmpty());
    QCOMPARE(d.doc.visitorCount(), 1);
}

// "Daten sichern" under a new name: the door's journals go along, so the
// concert read from there still knows who is in and what was sold.
void TstDoorSales::saveUnderAnotherNameKeepsTheDoor()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QVERIFY(d.doc.admit(ticketcode::make(d.doc.concertId(), ticketcode::Kind::Visitor, 1)).admitted());
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Card).admitted());
    const QString copy = d.dir.filePath(QStringLiteral("abend.csv"));
    QString error;
    QVERIFY2(d.doc.save(copy, &error), qPrintable(error));
    ConcertDocument again;
    QVERIFY(readAt(again, copy));
    QCOMPARE(again.admittedSeatCount(), 3);
    QCOMPARE(again.admit(ticketcode::make(again.concertId(), ticketcode::Kind::Visitor, 1)).outcome,
             AdmissionResult::AlreadyAdmitted);
    // Admissions from here on go to the new file's journal.
    QVERIFY(QFileInfo::exists(admissionjournal::pathFor(copy, QString())));
}

void TstDoorSales::saleLineTwiceCountsOnce()
{
    DoorDesk d;
    QVERIFY(d.saved);
    QVERIFY(d.doc.sell({d.front1}, DoorSale::Cash).admitted());
    QString error;
    QVERIFY2(d.doc.save(d.file, &error), qPrintable(error));
    QFile f(d.file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype at = bytes.indexOf("Verkauf;");
    QVERIFY(at > 0);
    bytes += bytes.mid(at); // the sale's line once more, as a hand edit might
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ConcertDocument again;
    QVERIFY(readAt(again, d.file));
    QCOMPARE(again.doorSales().size(), 1);
}

QTEST_GUILESS_MAIN(TstDoorSales)
#include "tst_doorsales.moc"
