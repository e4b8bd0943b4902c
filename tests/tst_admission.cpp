// Admission at the door through the concert document: what each ticket is
// told, the journal written before anything counts, undo, the journals of
// several desks merged on reading, and the concert's identity in its file.
#include "admissionjournal.h"
#include "concertdocument.h"
#include "datafile.h"
#include "documentsetup.h"
#include "testdata.h"
#include "reseating.h"
#include "snapshot.h"
#include "ticketcode.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

Visitor person(qint32 id, const char *name)
{
    Visitor v;
    v.id = id;
    v.name = QString::fromUtf8(name);
    return v;
}

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second));
}

// A saved concert: Anna Berg (1) in row 3 on seats 5 and 6, Bernd Voss (2)
// on row 7 seat 1, two visitors sharing number 9, one on row 9 seat 2 and
// one on row 9 seat 3, and Clara Ott (4) without a seat.
struct Evening
{
    QTemporaryDir dir;
    QString file;
    ConcertDocument doc;
    QDateTime now = at(19, 42);
    int annaSeat1 = 0, annaSeat2 = 0, berndSeat = 0, twinSeat1 = 0, twinSeat2 = 0, freeSeat = 0;

    Evening()
    {
        file = dir.filePath(QStringLiteral("konzert.csv"));
        doc.setClock([this] { return now; });
        const SeatTable &seats = doc.seats();
        annaSeat1 = seatNumbered(seats, 3, 5);
        annaSeat2 = seatNumbered(seats, 3, 6);
        berndSeat = seatNumbered(seats, 7, 1);
        twinSeat1 = seatNumbered(seats, 9, 2);
        twinSeat2 = seatNumbered(seats, 9, 3);
        freeSeat = seatNumbered(seats, 4, 4);
        setUpDocument(doc, [&](BookingState &s) {
            s.visitors = {Visitor(), person(1, "Anna Berg"), person(2, "Bernd Voss"), person(9, "Zwilling Eins"),
                          person(9, "Zwilling Zwei"), person(4, "Clara Ott")};
            s.seats[annaSeat1].visitorId = 1;
            s.seats[annaSeat2].visitorId = 1;
            s.seats[berndSeat].visitorId = 2;
            s.seats[twinSeat1].visitorId = 9;
            s.seats[twinSeat2].visitorId = 9;
        });
        QString error;
        saved = doc.save(file, &error);
    }
    bool saved = false;

    QString visitorCode(qint64 number) const
    {
        return ticketcode::make(doc.concertId(), ticketcode::Kind::Visitor, number);
    }
    QString seatCode(int seat) const { return ticketcode::make(doc.concertId(), ticketcode::Kind::Seat, seat); }
    QString journal() const { return admissionjournal::pathFor(file, QString()); }
};

} // namespace

class TstAdmission : public QObject
{
    Q_OBJECT

private slots:
    void whatTheDoorIsTold_data();
    void whatTheDoorIsTold();
    void admissionIsAStepWrittenFirst();
    void takingBackAndFigures();
    void visitorChosenByName();
    void unwritableJournalRefuses_data();
    void unwritableJournalRefuses();
    void noAdmissionBeforeTheCodesAreSaved();
    void journalsOfTwoDesksMerge();
    void damagedLinesAreSkipped();
    void identityKeptInTheFile();
    void oldFileGetsAnIdentity();
    void identityGoesWithTheSaveAs();
    void admissionFollowsTheBooking();
    void clockSetBackKeepsTheJournalsOrder();
    void reseatingTakesTheAdmissionAlong();
    void undoOfReadingGivesBackTheIdentity();
    void identitySurvivesRecovery();
};

void TstAdmission::whatTheDoorIsTold_data()
{
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("seats");

    QTest::newRow("visitor") << "anna" << int(AdmissionResult::Admitted) << "Eingelassen:" << "Anna Berg"
                             << "Reihe 3 Platz 5, 6";
    QTest::newRow("sold seat") << "bernd's seat" << int(AdmissionResult::Admitted) << "Eingelassen:" << "Bernd Voss"
                               << "Reihe 7 Platz 1";
    QTest::newRow("free seat") << "free seat" << int(AdmissionResult::SeatNotSold) << "Platz nicht verkauft" << ""
                               << "Reihe 4 Platz 4";
    QTest::newRow("other concert") << "other concert" << int(AdmissionResult::OtherConcert)
                                   << "Karte für ein anderes Konzert" << "" << "";
    QTest::newRow("number twice") << "twins" << int(AdmissionResult::NumberTwice)
                                  << "Nummer doppelt vergeben – bitte mit dem Namen suchen" << "" << "";
    QTest::newRow("check wrong") << "typo" << int(AdmissionResult::Invalid) << "Code ungültig" << "" << "";
    QTest::newRow("garbage") << "garbage" << int(AdmissionResult::Invalid) << "Code ungültig" << "" << "";
    QTest::newRow("no such visitor") << "nobody" << int(AdmissionResult::NotFound) << "Besucher Nr. 77 nicht gefunden"
                                     << "" << "";
    QTest::newRow("no seat") << "clara" << int(AdmissionResult::NoSeats) << "Keine Plätze gebucht" << "Clara Ott"
                             << "";
}

void TstAdmission::whatTheDoorIsTold()
{
    QFETCH(QString, ticket);
    QFETCH(int, outcome);
    QFETCH(QString, headline);
    QFETCH(QString, name);
    QFETCH(QString, seats);

    Evening e;
    QVERIFY(e.saved);
    QString code;
    if (ticket == "anna")
        code = e.visitorCode(1);
    else if (ticket == "bernd's seat")
        code = e.seatCode(e.berndSeat);
    else if (ticket == "free seat")
        code = e.seatCode(e.freeSeat);
    else if (ticket == "other concert")
        code = ticketcode::make(e.doc.concertId() == "22222" ? "33333" : "22222", ticketcode::Kind::Visitor, 1);
    else if (ticket == "twins")
        code = e.visitorCode(9);
    else if (ticket == "typo")
        code = e.visitorCode(1).replace(6, 1, e.visitorCode(1).at(6) == 'A' ? "B" : "A");
    else if (ticket == "garbage")
        code = QStringLiteral("Lorem ipsum dolor sit amet");
    else if (ticket == "nobody")
        code = e.visitorCode(77);
    else if (ticket == "clara")
        code = e.visitorCode(4);

    const AdmissionResult first = e.doc.admit(code);
    QCOMPARE(int(first.outcome), outcome);
    QCOMPARE(first.headline, headline);
    QCOMPARE(first.name, name);
    QCOMPARE(first.seatsText, seats);
    const bool admitted = outcome == AdmissionResult::Admitted;
    QCOMPARE(fileLines(e.journal()).size(), admitted ? first.seats.size() : 0);

    // The same ticket again, a little later.
    e.now = at(19, 50);
    const AdmissionResult second = e.doc.admit(code);
    if (admitted) {
        QCOMPARE(int(second.outcome), int(AdmissionResult::AlreadyAdmitted));
        QCOMPARE(second.headline, QStringLiteral("Schon eingelassen um 19:42"));
        QCOMPARE(second.name, name);
        QCOMPARE(second.seatsText, seats);
        QCOMPARE(fileLines(e.journal()).size(), first.seats.size());
    } else {
        QCOMPARE(second.headline, headline);
        QCOMPARE(e.doc.admittedSeatCount(), 0);
    }
}

void TstAdmission::admissionIsAStepWrittenFirst()
{
    Evening e;
    QVERIFY(e.saved);
    QSignalSpy spy(&e.doc, &ConcertDocument::changed);
    const int steps = e.doc.undoStack()->count();
    QVERIFY(e.doc.admit(e.visitorCode(1)).admitted());
    QCOMPARE(e.doc.undoStack()->count(), steps + 1);
    QCOMPARE(e.doc.undoStack()->undoText(), QStringLiteral("Eingelassen: Anna Berg"));
    QCOMPARE(spy.size(), 1);
    const DocumentChange change = spy.takeFirst().at(0).value<DocumentChange>();
    QVERIFY(change.has(DocumentChange::Admissions));
    QCOMPARE(change.seats, QVector<int>({e.annaSeat1, e.annaSeat2}));
    QCOMPARE(e.doc.admittedAt(e.annaSeat1), e.now);
    QVERIFY(!e.doc.hasUnsavedChanges()); // the journal holds it, not the data file

    // Undo takes it back, in the journal as well; redo admits again.
    e.now = at(19, 43);
    e.doc.undoStack()->undo();
    QVERIFY(!e.doc.admittedAt(e.annaSeat1).isValid());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.takeFirst().at(0).value<DocumentChange>().seats, QVector<int>({e.annaSeat1, e.annaSeat2}));
    e.now = at(19, 44);
    e.doc.undoStack()->redo();
    QVERIFY(e.doc.admittedAt(e.annaSeat2).isValid());

    const QList<QByteArray> lines = fileLines(e.journal());
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines.at(0).endsWith(QByteArray(";eingelassen;") + lines.at(0).right(4)));
    QVERIFY(lines.at(2).contains(";zurückgenommen;"));
    QVERIFY(lines.at(0).contains(e.visitorCode(1).toLatin1()));
    QVERIFY(lines.at(0).contains(";" + QByteArray::number(e.annaSeat1) + ";1;"));

    // Another document reading the file sees the end of it: admitted.
    ConcertDocument other;
    QString error;
    QVERIFY2(other.read(e.file, &error), qPrintable(error));
    QVERIFY(other.admittedAt(e.annaSeat1).isValid());
    QVERIFY(other.admittedAt(e.annaSeat2).isValid());
    QCOMPARE(other.admittedSeatCount(), 2);
    QVERIFY(!other.hasUnsavedChanges());
}

void TstAdmission::takingBackAndFigures()
{
    Evening e;
    QVERIFY(e.saved);
    QCOMPARE(e.doc.admissionFiguresText(), QStringLiteral("Eingelassen 0 von 5 Plätzen"));
    QCOMPARE(e.doc.expectedVisitorCount(), 3); // numbers 1, 2 and 9
    QVERIFY(e.doc.admit(e.visitorCode(1)).admitted());
    QVERIFY(e.doc.admit(e.seatCode(e.twinSeat1)).admitted());
    QCOMPARE(e.doc.admissionFiguresText(), QStringLiteral("Eingelassen 3 von 5 Plätzen"));
    QCOMPARE(e.doc.expectedVisitorCount(), 2); // the second twin's seat is still free to come

    const AdmissionResult back = e.doc.takeBack(e.visitorCode(1));
    QCOMPARE(int(back.outcome), int(AdmissionResult::TakenBack));
    QCOMPARE(back.seatsText, QStringLiteral("Reihe 3 Platz 5, 6"));
    QCOMPARE(e.doc.admissionFiguresText(), QStringLiteral("Eingelassen 1 von 5 Plätzen"));
    QCOMPARE(int(e.doc.takeBack(e.visitorCode(1)).outcome), int(AdmissionResult::NotAdmitted));
    QVERIFY(e.doc.admit(e.visitorCode(1)).admitted()); // in again after taking back
}

void TstAdmission::visitorChosenByName()
{
    Evening e;
    QVERIFY(e.saved);
    // The number is shared, so the operator picks the visitor by name.
    const AdmissionResult r = e.doc.admitVisitor(4);
    QVERIFY(r.admitted());
    QCOMPARE(r.name, QStringLiteral("Zwilling Zwei"));
    QCOMPARE(int(e.doc.admitVisitor(2).outcome), int(AdmissionResult::Admitted));
    QCOMPARE(int(e.doc.admitVisitor(2).outcome), int(AdmissionResult::AlreadyAdmitted));
    QCOMPARE(int(e.doc.admitVisitor(99).outcome), int(AdmissionResult::NotFound));
}

void TstAdmission::unwritableJournalRefuses_data()
{
    QTest::addColumn<QString>("inThePlace");
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link") << "link";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("folder gone") << "folder gone";
}

void TstAdmission::unwritableJournalRefuses()
{
    QFETCH(QString, inThePlace);
    Evening e;
    QVERIFY(e.saved);
    const QString journal = e.journal();
    if (inThePlace == "folder") {
        QVERIFY(QDir().mkpath(journal));
    } else if (inThePlace == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    } else if (inThePlace == "link") {
        QVERIFY(QFile::link(e.dir.filePath(QStringLiteral("anderswo.txt")), journal));
    } else if (inThePlace == "device") {
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), journal));
    } else {
        // The stick with the concert's folder pulled out.
        QVERIFY(QDir(e.dir.path()).removeRecursively());
    }
    QSignalSpy spy(&e.doc, &ConcertDocument::changed);
    const int steps = e.doc.undoStack()->count();
    const AdmissionResult r = e.doc.admit(e.visitorCode(1));
    QCOMPARE(int(r.outcome), int(AdmissionResult::Refused));
    QVERIFY2(r.headline.startsWith(QStringLiteral("Einlass nicht")), qPrintable(r.headline));
    QCOMPARE(e.doc.admittedSeatCount(), 0);
    QCOMPARE(e.doc.undoStack()->count(), steps);
    QCOMPARE(spy.size(), 0);
    QVERIFY(!QFile::exists(e.dir.filePath(QStringLiteral("anderswo.txt"))));
    // Undo and redo of other steps go on as before.
    e.doc.setTitle1(QStringLiteral("Abendkonzert"));
    e.doc.undoStack()->undo();
    QCOMPARE(e.doc.title1(), QString());
}

void TstAdmission::noAdmissionBeforeTheCodesAreSaved()
{
    // A concert never saved has nowhere to keep its journal.
    ConcertDocument fresh;
    fresh.newVisitor();
    fresh.clickSeat(10, Qt::RightButton, ConcertDocument::ReserveMode);
    QVERIFY(fresh.ticketCode(1).isEmpty()); // no identity before printing or saving
    fresh.ensureConcertId();
    const QString code = fresh.ticketCode(1);
    QVERIFY(!code.isEmpty());
    fresh.ensureConcertId(); // made once
    QCOMPARE(fresh.ticketCode(1), code);
    QCOMPARE(int(fresh.admit(code).outcome), int(AdmissionResult::Refused));

    // Saved, it has.
    QTemporaryDir dir;
    QString error;
    QVERIFY(fresh.save(dir.filePath(QStringLiteral("neu.csv")), &error));
    QVERIFY(fresh.admit(code).admitted());
}

void TstAdmission::journalsOfTwoDesksMerge()
{
    Evening e;
    QVERIFY(e.saved);
    ConcertDocument door2;
    door2.setClock([] { return at(19, 45); });
    QVERIFY(door2.setDesk(QStringLiteral("tuer2")));
    QVERIFY(!door2.setDesk(QStringLiteral("../x")));
    QString error;
    QVERIFY2(door2.read(e.file, &error), qPrintable(error));
    QCOMPARE(door2.journalPath(), e.file + QStringLiteral(".einlass-tuer2"));

    QVERIFY(e.doc.admit(e.visitorCode(1)).admitted());             // 19:42 at the main door
    QVERIFY(door2.admit(e.seatCode(e.berndSeat)).admitted());      // 19:45 at the second
    QVERIFY(door2.admit(e.seatCode(e.twinSeat1)).admitted());
    door2.setClock([] { return at(19, 46); });
    QVERIFY(door2.admit(e.visitorCode(1)).admitted());             // it did not know
    e.now = at(19, 50);
    QCOMPARE(int(e.doc.takeBack(e.seatCode(e.annaSeat2)).outcome), int(AdmissionResult::TakenBack));

    ConcertDocument merged;
    QVERIFY2(merged.read(e.file, &error), qPrintable(error));
    QVERIFY(merged.journalProblems().isEmpty());
    QCOMPARE(merged.admittedAt(e.annaSeat1), at(19, 42)); // the first admission counts
    QVERIFY(!merged.admittedAt(e.annaSeat2).isValid());   // taken back last
    QCOMPARE(merged.admittedAt(e.berndSeat), at(19, 45));
    QVERIFY(merged.admittedAt(e.twinSeat1).isValid());
    QCOMPARE(merged.admittedSeatCount(), 3);
    QCOMPARE(int(merged.admit(e.seatCode(e.berndSeat)).outcome), int(AdmissionResult::AlreadyAdmitted));

    // A journal of another concert saved under the same name counts nothing.
    QFile::remove(e.file);
    QVERIFY(saveConcertOf(2, e.file));
    ConcertDocument other;
    QVERIFY2(other.read(e.file, &error), qPrintable(error));
    QCOMPARE(other.admittedSeatCount(), 0);
}

void TstAdmission::damagedLinesAreSkipped()
{
    Evening e;
    QVERIFY(e.saved);
    QVERIFY(e.doc.admit(e.visitorCode(2)).admitted());
    QVERIFY(e.doc.admit(e.seatCode(e.twinSeat2)).admitted());
    // A line changed in the middle, and the last one cut by a power loss.
    QByteArray bytes = fileBytes(e.journal());
    const qsizetype firstEnd = bytes.indexOf('\n');
    bytes[firstEnd - 8] = bytes[firstEnd - 8] == '1' ? '2' : '1';
    bytes += admissionjournal::lineOf({at(19, 55), e.visitorCode(1), e.annaSeat1, 1, AdmissionEvent::Admitted, {}, {}, {}}).left(20);
    QFile f(e.journal());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    ConcertDocument later;
    QSignalSpy notices(&later, &ConcertDocument::notice);
    QString error;
    QVERIFY2(later.read(e.file, &error), qPrintable(error));
    QCOMPARE(later.journalProblems().size(), 2);
    QVERIFY(later.journalProblems().at(0).contains(QStringLiteral("Zeile 1 ist beschädigt")));
    QVERIFY(later.journalProblems().at(1).contains(QStringLiteral("Zeile 3 ist unvollständig")));
    QCOMPARE(notices.size(), 1);
    QVERIFY(!later.admittedAt(e.berndSeat).isValid());  // its line is damaged
    QVERIFY(later.admittedAt(e.twinSeat2).isValid());   // the whole line counts
    QVERIFY(!later.admittedAt(e.annaSeat1).isValid());  // the cut one does not

    // The next admission starts a line of its own after the cut one.
    later.setClock([] { return at(20, 0); });
    QVERIFY(later.admit(e.visitorCode(1)).admitted());
    ConcertDocument again;
    QVERIFY2(again.read(e.file, &error), qPrintable(error));
    QCOMPARE(again.admittedAt(e.annaSeat1), at(20, 0));
    QCOMPARE(again.journalProblems().size(), 2); // the same two, nothing new
}

void TstAdmission::identityKeptInTheFile()
{
    Evening e;
    QVERIFY(e.saved);
    const QString id = e.doc.concertId();
    QVERIFY(ticketcode::isConcertId(id));
    QVERIFY(fileBytes(e.file).endsWith("\r\nKonzert;" + id.toLatin1() + "\r\n"));
    ConcertDocument other;
    QVERIFY(other.concertId() != id);
    QString error;
    QVERIFY2(other.read(e.file, &error), qPrintable(error));
    QCOMPARE(other.concertId(), id);
    QCOMPARE(other.ticketCode(1), e.doc.ticketCode(1));
    QCOMPARE(other.ticketCode(-e.freeSeat), e.seatCode(e.freeSeat));
    QVERIFY(!other.hasUnsavedChanges());
    // A data file from before knows nothing of it: the seats are read alike.
    DataFileCounts counts;
    QVERIFY(peekDataFile(e.file, 180, &counts));
    QCOMPARE(counts.concertId, id);
    QCOMPARE(counts.occupiedSeats, 5);
}

void TstAdmission::oldFileGetsAnIdentity()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alt.csv"));
    QVERIFY(QFile::copy(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray old = fileBytes(file);
    QVERIFY(!old.contains("Konzert;"));

    ConcertDocument doc;
    QString error;
    QVERIFY2(doc.read(file, &error), qPrintable(error));
    QVERIFY(doc.concertId().isEmpty());
    QVERIFY(!doc.hasUnsavedChanges());

    // Its tickets printed, it has an identity, not yet in the file.
    doc.ensureConcertId();
    const QString id = doc.concertId();
    QVERIFY(ticketcode::isConcertId(id));
    QVERIFY(doc.hasUnsavedChanges());
    QCOMPARE(int(doc.admit(doc.ticketCode(1)).outcome), int(AdmissionResult::Refused));
    // Read again in this run, the file gives back the identity its tickets got.
    QVERIFY2(doc.read(file, &error), qPrintable(error));
    QCOMPARE(doc.concertId(), id);
    QVERIFY(doc.hasUnsavedChanges());
    doc.undoStack()->undo();
    doc.undoStack()->redo();
    QCOMPARE(doc.concertId(), id);

    QVERIFY2(doc.save(file, &error), qPrintable(error));
    QCOMPARE(fileBytes(file), old + "Konzert;" + id.toLatin1() + "\r\n");
    QVERIFY(!doc.hasUnsavedChanges());
    QVERIFY(doc.admit(doc.ticketCode(1)).admitted());
}

// Tickets printed from a file, the concert then saved under another name:
// the identity is that file's now. The old file read again is another
// concert, and tickets of the saved one must not admit there.
void TstAdmission::identityGoesWithTheSaveAs()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alt.csv"));
    QVERIFY(QFile::copy(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ConcertDocument doc;
    QString error;
    QVERIFY2(doc.read(file, &error), qPrintable(error));
    doc.ensureConcertId();
    const QString id = doc.concertId();
    QVERIFY2(doc.save(dir.filePath(QStringLiteral("d.csv")), &error), qPrintable(error));

    QVERIFY2(doc.read(file, &error), qPrintable(error));
    QVERIFY(doc.concertId().isEmpty());
    QVERIFY2(doc.save(dir.filePath(QStringLiteral("e.csv")), &error), qPrintable(error));
    QVERIFY(ticketcode::isConcertId(doc.concertId()));
    QVERIFY(doc.concertId() != id);
    QCOMPARE(int(doc.admit(ticketcode::make(id, ticketcode::Kind::Visitor, 1)).outcome),
             int(AdmissionResult::OtherConcert));
    // The file saved first keeps it.
    QVERIFY2(doc.read(dir.filePath(QStringLiteral("d.csv")), &error), qPrintable(error));
    QCOMPARE(doc.concertId(), id);
}

void TstAdmission::undoOfReadingGivesBackTheIdentity()
{
    Evening e;
    QVERIFY(e.saved);
    QVERIFY(e.doc.admit(e.visitorCode(1)).admitted());
    const QString id = e.doc.concertId();
    QTemporaryDir dir;
    const QString otherFile = dir.filePath(QStringLiteral("anderes.csv"));
    QVERIFY(saveConcertOf(3, otherFile));
    QString error;
    QVERIFY2(e.doc.read(otherFile, &error), qPrintable(error));
    QVERIFY(e.doc.concertId() != id);
    QCOMPARE(e.doc.admittedSeatCount(), 0);
    e.doc.undoStack()->undo();
    QCOMPARE(e.doc.concertId(), id);
    QCOMPARE(e.doc.admittedSeatCount(), 2);
    QCOMPARE(int(e.doc.admit(e.visitorCode(1)).outcome), int(AdmissionResult::AlreadyAdmitted));
    QVERIFY(e.doc.admit(e.visitorCode(2)).admitted()); // and the journal is the first file's again
    QCOMPARE(fileLines(e.journal()).size(), 3);
}

void TstAdmission::identitySurvivesRecovery()
{
    Evening e;
    QVERIFY(e.saved);
    QVERIFY(e.doc.admit(e.visitorCode(2)).admitted());
    e.doc.setName(QStringLiteral("Geändert")); // not saved

    RecoverySnapshot snapshot;
    snapshot.data = e.doc.serialized();
    snapshot.variant = e.doc.variant();
    snapshot.fileName = e.file;
    RecoverySnapshot back;
    QString error;
    QVERIFY2(parseSnapshot(serializeSnapshot(snapshot), &back, &error), qPrintable(error));
    BookingState state;
    QString id;
    QVERIFY2(restoreSnapshotData(back, state.visitors, state.seats, &error, &id), qPrintable(error));
    QCOMPARE(id, e.doc.concertId());

    // Restored without it (as bytes read before), it comes from the file;
    // the journal gives back what the door did.
    ConcertDocument restored;
    restored.restore(state, QString(), QString(), e.file, e.doc.knownFiles());
    QCOMPARE(restored.concertId(), e.doc.concertId());
    QVERIFY(restored.admittedAt(e.berndSeat).isValid());
    QCOMPARE(int(restored.admit(e.visitorCode(2)).outcome), int(AdmissionResult::AlreadyAdmitted));
    QVERIFY(restored.admit(e.visitorCode(1)).admitted());
}

// An admission is the person's on the seat: a seat freed, or its visitor
// deleted, is no longer in, also for whoever books it next and after the
// file is read again; undo gives the admission back with the booking.
void TstAdmission::admissionFollowsTheBooking()
{
    Evening e;
    QVERIFY(e.saved);
    QVERIFY(e.doc.admit(e.visitorCode(1)).admitted());
    QCOMPARE(e.doc.admittedSeatCount(), 2);

    // Anna's second seat freed, then booked for Bernd.
    e.doc.setCurrent(1);
    QVERIFY(e.doc.clickSeat(e.annaSeat2, Qt::RightButton, ConcertDocument::FreeMode).changedBooking);
    QCOMPARE(e.doc.admittedSeatCount(), 1);
    QVERIFY(!e.doc.admittedAt(e.annaSeat2).isValid());
    e.doc.setCurrent(2);
    QVERIFY(e.doc.clickSeat(e.annaSeat2, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    const AdmissionResult bernd = e.doc.admit(e.visitorCode(2));
    QVERIFY(bernd.admitted());
    QCOMPARE(bernd.seats, (QVector<int>{e.annaSeat2, e.berndSeat}));

    // Read again: the journal's line for Anna's old seat is not hers any more.
    QString error;
    QVERIFY2(e.doc.save(e.file, &error), qPrintable(error));
    ConcertDocument other;
    QVERIFY2(other.read(e.file, &error), qPrintable(error));
    QCOMPARE(other.admittedSeatCount(), 3);
    QCOMPARE(other.admit(e.visitorCode(2)).outcome, AdmissionResult::AlreadyAdmitted);

    // Deleting Anna lets her seat out; undo lets it in again.
    const int annaIndex = 1;
    QVERIFY(e.doc.deleteVisitor(annaIndex));
    QVERIFY(!e.doc.admittedAt(e.annaSeat1).isValid());
    QCOMPARE(e.doc.admittedSeatCount(), 2);
    e.doc.undoStack()->undo();
    QVERIFY(e.doc.admittedAt(e.annaSeat1).isValid());
    QCOMPARE(e.doc.admittedSeatCount(), 3);
}

void TstAdmission::reseatingTakesTheAdmissionAlong()
{
    Evening e;
    QVERIFY(e.saved);
    // A visitor on a chair that "Nur Bänke" does not offer.
    int chair = 0;
    for (int i = 1; i < e.doc.seats().size() && chair == 0; ++i) {
        if (e.doc.seats().at(i).visitorId == 0 && reseat::numberIn(e.doc.seats(), i, hall::BenchesOnly) == 0)
            chair = i;
    }
    QVERIFY(chair > 0);
    e.doc.setCurrent(5); // Clara Ott
    QVERIFY(e.doc.clickSeat(chair, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QVERIFY(e.doc.admit(e.visitorCode(4)).admitted());
    const reseat::Proposal p = e.doc.proposeReseating(hall::BenchesOnly);
    QString error;
    QVERIFY2(e.doc.setVariantWithMoves(p, &error), qPrintable(error));
    QVERIFY(!e.doc.admittedAt(chair).isValid());
    const QVector<int> now = [&] {
        QVector<int> seats;
        for (int i = 1; i < e.doc.seats().size(); ++i)
            if (e.doc.seats().at(i).visitorId == 4)
                seats.append(i);
        return seats;
    }();
    QCOMPARE(now.size(), 1);
    QVERIFY(e.doc.admittedAt(now.first()).isValid());
    QCOMPARE(e.doc.admit(e.visitorCode(4)).outcome, AdmissionResult::AlreadyAdmitted);
    QCOMPARE(e.doc.admittedSeatCount(), 1);
    e.doc.undoStack()->undo();
    QVERIFY(e.doc.admittedAt(chair).isValid());
    QCOMPARE(e.doc.admittedSeatCount(), 1);
}

// A desk's clock set back between an admission and its taking back: the
// desk's own lines count in the order it wrote them.
void TstAdmission::clockSetBackKeepsTheJournalsOrder()
{
    Evening e;
    QVERIFY(e.saved);
    e.now = at(20, 30);
    QVERIFY(e.doc.admit(e.visitorCode(2)).admitted());
    e.now = at(20, 10);
    QCOMPARE(e.doc.takeBack(e.visitorCode(2)).outcome, AdmissionResult::TakenBack);
    // The lines carry their offset from UTC.
    const QList<QByteArray> lines = fileLines(e.journal());
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(at(20, 30).toOffsetFromUtc(at(20, 30).offsetFromUtc())
                                          .toString(Qt::ISODateWithMs).toLatin1()),
             lines.first().constData());
    ConcertDocument other;
    QString error;
    QVERIFY2(other.read(e.file, &error), qPrintable(error));
    QCOMPARE(other.admittedSeatCount(), 0);
}

QTEST_GUILESS_MAIN(TstAdmission)
#include "tst_admission.moc"
