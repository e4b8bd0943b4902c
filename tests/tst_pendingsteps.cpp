// The document's steps on a shared concert while they wait for the
// database's answer, with a concert of the test's own that answers only
// when the test says so: shown at once, counted once confirmed, taken back
// with every later step when refused, and the reason said when it is known.
#include "concertdocument.h"
#include "sharedconcert.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

const QString Example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");
const QString Offline = QStringLiteral("Keine Verbindung zur Datenbank – Buchen gesperrt");

// A shared concert that keeps what it holds and what it was handed, and
// answers in order, when the test tells it to, as the database would.
class ScriptedConcert : public SharedConcert
{
public:
    struct Handed
    {
        quint64 ticket = 0;
        RowChange change;
    };

    explicit ScriptedConcert(const ConcertRows &rows)
        : held(rows)
    {
    }

    QString name() const override { return QStringLiteral("postgresql:///probe"); }
    quint64 submit(const RowChange &change) override
    {
        handed.append(Handed{++m_lastTicket, change});
        return m_lastTicket;
    }
    void requestLoad() override { ++loadsAsked; }
    bool takeNumbers(int count, QVector<qint32> *numbers, QString *) override
    {
        numbers->clear();
        for (int i = 0; i < count; ++i)
            numbers->append(++lastNumber);
        return true;
    }

    // The oldest step not answered yet goes in.
    void commitNext()
    {
        const Handed step = handed.takeFirst();
        held = concertrows::with(held, step.change, true);
        emit committed(step.ticket);
    }
    // The oldest step not answered yet is refused, and every later one
    // with it, unsaid.
    void refuseNext(const RowConflict &conflict, const QString &error = QStringLiteral("changed elsewhere"))
    {
        const quint64 ticket = handed.first().ticket;
        handed.clear();
        emit refused(ticket, conflict, error);
    }
    // What the database holds now, read after another desk's change.
    void announce() { emit loaded(held, true); }
    void failLoad() { emit loadFailed(Offline); }

    ConcertRows held; // what the database holds; another desk's steps change it directly
    QList<Handed> handed; // not answered yet, in order
    int loadsAsked = 0;
    qint32 lastNumber = 9000;

private:
    quint64 m_lastTicket = 0;
};

ConcertRows exampleRows()
{
    ConcertDocument file;
    QString error;
    if (!file.read(Example, &error))
        qFatal("%s", qPrintable(error));
    return file.rows();
}

bool same(const ConcertRows &a, const ConcertRows &b)
{
    return concertrows::diff(a, b).isEmpty();
}

// One desk on the scripted concert, hearing what its document says.
struct Session
{
    ScriptedConcert shared{exampleRows()};
    ConcertDocument doc;
    QSignalSpy notices{&doc, &ConcertDocument::notice};

    Session() { doc.openShared(&shared, shared.held); }

    int freeSeat(int after = 0) const
    {
        for (int s = after + 1; s < doc.seats().size(); ++s) {
            if (doc.isSellable(s))
                return s;
        }
        return 0;
    }
    bool reserve(int seat, int visitorIndex)
    {
        doc.setCurrent(visitorIndex);
        return doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking;
    }
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last().at(0).toString(); }
};

// Where the undo stack stands: its steps, the next to undo, and their names.
struct StackPlace
{
    int count = 0;
    int index = 0;
    QStringList texts;

    static StackPlace of(QUndoStack *stack)
    {
        StackPlace p{stack->count(), stack->index(), {}};
        for (int i = 0; i < stack->count(); ++i)
            p.texts.append(stack->text(i));
        return p;
    }
    bool operator==(const StackPlace &o) const { return count == o.count && index == o.index && texts == o.texts; }
};

char *toString(const StackPlace &p)
{
    return qstrdup(qPrintable(QStringLiteral("%1 steps, at %2: %3").arg(p.count).arg(p.index).arg(p.texts.join(u'|'))));
}

// A step of one kind, done by the operator of the session.
void doStep(Session &s, const QString &kind)
{
    if (kind == QLatin1String("booking")) {
        QVERIFY(s.reserve(s.freeSeat(), 2));
    } else if (kind == QLatin1String("freeing")) {
        QVERIFY(s.doc.clickSeat(3, Qt::RightButton, ConcertDocument::FreeMode).changedBooking);
    } else if (kind == QLatin1String("new visitor")) {
        s.doc.newVisitor();
    } else if (kind == QLatin1String("deleting a visitor")) {
        QVERIFY(s.doc.deleteVisitor(4));
    } else if (kind == QLatin1String("name")) {
        QVERIFY(s.doc.setCurrent(2));
        s.doc.setName(QStringLiteral("Neu, Name"));
    } else if (kind == QLatin1String("category price")) {
        s.doc.setCategoryPrice(2, 31.5, false);
    } else {
        QFAIL(qPrintable(kind));
    }
}

} // namespace

class TestPendingSteps : public QObject
{
    Q_OBJECT

private slots:
    void stepShowsAtOnceAndCountsWhenConfirmed_data();
    void stepShowsAtOnceAndCountsWhenConfirmed();
    void refusalTakesLaterStepsAlong_data();
    void refusalTakesLaterStepsAlong();
    void refusalIsSaidWhenKnown_data();
    void refusalIsSaidWhenKnown();
    void loadKeepsPendingStepsOnTop_data();
    void loadKeepsPendingStepsOnTop();
    void typingRefusedHalfwayLeavesNoStep();
};

void TestPendingSteps::stepShowsAtOnceAndCountsWhenConfirmed_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"booking", "freeing", "new visitor", "deleting a visitor", "name", "category price"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestPendingSteps::stepShowsAtOnceAndCountsWhenConfirmed()
{
    QFETCH(QString, kind);
    Session s;
    const ConcertRows before = s.doc.rows();
    QSignalSpy changes(&s.doc, &ConcertDocument::changed);
    doStep(s, kind);
    if (QTest::currentTestFailed())
        return;

    // Shown and announced at once, handed over as one step of what it shows.
    const ConcertRows shown = s.doc.rows();
    QVERIFY(!same(before, shown));
    QVERIFY(!changes.isEmpty());
    QCOMPARE(s.shared.handed.size(), 1);
    QVERIFY(same(concertrows::with(before, s.shared.handed.first().change, true), shown));
    QVERIFY(s.doc.hasPendingSteps());
    QVERIFY(s.doc.undoStack()->canUndo());

    s.shared.commitNext();
    QVERIFY(!s.doc.hasPendingSteps());
    QVERIFY(same(s.doc.rows(), shown));
    QVERIFY(same(s.shared.held, shown));

    // It counts: a later step refused goes back to it, not before it.
    s.doc.setTitle1(QStringLiteral("Später"));
    QCOMPARE(s.shared.handed.size(), 1);
    s.shared.refuseNext(RowConflict(), Offline);
    QVERIFY(same(s.doc.rows(), shown));
    QCOMPARE(s.doc.undoStack()->count(), 1);
    QVERIFY(!s.doc.undoStack()->canRedo());

    // And it is this desk's to undo: the undo is handed over in turn, and
    // the database gets back what was there (a deleted visitor its place).
    QVERIFY(s.doc.undo());
    QVERIFY(same(s.doc.rows(), before));
    QCOMPARE(s.shared.handed.size(), 1);
    s.shared.commitNext();
    QVERIFY(same(s.shared.held, before));
    QCOMPARE(s.notices.size(), 1); // the refusal, nothing else
    QCOMPARE(s.lastNotice(), Offline);
}

// Three steps handed over (a booking, a new visitor, a booking for it), some
// confirmed, the next refused: the refused one and every one after it go,
// from the concert and from the undo stack; the confirmed ones stay.
void TestPendingSteps::refusalTakesLaterStepsAlong_data()
{
    QTest::addColumn<int>("confirmed"); // of the three, before the refusal
    QTest::addColumn<bool>("conflict");
    QTest::newRow("first refused") << 0 << true;
    QTest::newRow("second refused") << 1 << true;
    QTest::newRow("third refused") << 2 << true;
    QTest::newRow("first refused, offline") << 0 << false;
    QTest::newRow("third refused, offline") << 2 << false;
}

void TestPendingSteps::refusalTakesLaterStepsAlong()
{
    QFETCH(int, confirmed);
    QFETCH(bool, conflict);
    Session s;
    // A step of before, confirmed: it stays whatever comes.
    QVERIFY(s.doc.setCurrent(2));
    s.doc.setPlace(QStringLiteral("Neuort"));
    s.doc.endEditStep();
    s.shared.commitNext();
    QVERIFY(s.doc.setCurrent(1));

    QVector<ConcertRows> after{s.doc.rows()};
    QVector<StackPlace> stack{StackPlace::of(s.doc.undoStack())};
    const int first = s.freeSeat();
    const int second = s.freeSeat(first);
    QVERIFY(s.doc.clickSeat(first, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    after.append(s.doc.rows());
    stack.append(StackPlace::of(s.doc.undoStack()));
    s.doc.newVisitor();
    const qint32 added = s.doc.currentVisitor().id;
    after.append(s.doc.rows());
    stack.append(StackPlace::of(s.doc.undoStack()));
    QVERIFY(s.doc.clickSeat(second, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QCOMPARE(s.shared.handed.size(), 3);
    for (int i = 0; i < confirmed; ++i)
        s.shared.commitNext();
    QVERIFY(s.doc.hasPendingSteps());

    const RowConflict named{RowConflict::Booking, confirmed == 2 ? second : first};
    s.shared.refuseNext(conflict ? named : RowConflict(), Offline);
    QVERIFY(!s.doc.hasPendingSteps());
    // Back to what the database holds, nothing else touched.
    QVERIFY(same(s.doc.rows(), after.at(confirmed)));
    QVERIFY(same(s.shared.held, after.at(confirmed)));
    QCOMPARE(s.doc.visitors().at(2).place, QStringLiteral("Neuort"));
    // The new visitor worked for stays current while it counts; taken back,
    // nobody is current (typing on goes to no neighbour), and no other desk
    // is said to have deleted it: only the refusal is said, and only once
    // its reason is known.
    QCOMPARE(s.doc.currentVisitor().id, confirmed >= 2 ? added : 0);
    QCOMPARE(s.notices.size(), conflict ? 0 : 1);
    if (!conflict)
        QCOMPARE(s.lastNotice(), Offline);
    // The undo stack keeps no trace of them, nor offers to redo them.
    QCOMPARE(StackPlace::of(s.doc.undoStack()), stack.at(confirmed));
    QVERIFY(!s.doc.undoStack()->canRedo());
    QVERIFY(!s.doc.redo());

    // The next step goes on from there.
    QVERIFY(s.doc.setCurrent(1));
    QVERIFY(s.doc.clickSeat(second, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QCOMPARE(s.shared.handed.size(), 1);
    QVERIFY(same(concertrows::with(after.at(confirmed), s.shared.handed.first().change, true), s.doc.rows()));
}

// What was refused is said once it is known: a step another desk was
// quicker with once the concert is read again, and named by what that desk
// did; a step refused for want of the database at once, in the store's words.
void TestPendingSteps::refusalIsSaidWhenKnown_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("text"); // %1: the seat's name
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("booked elsewhere") << "booked" << "%1 wurde eben an einer anderen Kasse gebucht." << false;
    QTest::newRow("freed elsewhere") << "freed" << "%1 wurde eben an einer anderen Kasse geändert." << false;
    QTest::newRow("admitted at another door") << "admitted" << "%1 wurde eben an einer anderen Tür eingelassen."
                                              << false;
    QTest::newRow("undo of a step changed elsewhere")
        << "undo" << "Rückgängig nicht möglich: %1 wurde inzwischen an einer anderen Kasse geändert." << false;
    QTest::newRow("offline") << "offline" << Offline << true;
}

void TestPendingSteps::refusalIsSaidWhenKnown()
{
    QFETCH(QString, scene);
    QFETCH(QString, text);
    QFETCH(bool, atOnce);
    Session s;
    const int free = s.freeSeat();
    int seat = free;
    RowConflict conflict{RowConflict::Booking, seat};
    if (scene == QLatin1String("admitted") || scene == QLatin1String("undo")) {
        if (scene == QLatin1String("admitted")) {
            s.doc.ensureConcertId();
        } else {
            QVERIFY(s.reserve(free, 2));
        }
        s.shared.commitNext();
    }
    const StackPlace stackBefore = StackPlace::of(s.doc.undoStack());
    const ConcertRows before = s.doc.rows();

    // The operator's step, and what another desk did first.
    if (scene == QLatin1String("booked") || scene == QLatin1String("offline")) {
        QVERIFY(s.reserve(seat, 2));
        if (scene == QLatin1String("booked"))
            s.shared.held.bookings.insert(seat, s.doc.visitors().at(3).id);
    } else if (scene == QLatin1String("freed")) {
        seat = 3; // the example's first visitor's
        conflict.key = seat;
        QVERIFY(s.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::FreeMode).changedBooking);
        s.shared.held.bookings.remove(seat);
    } else if (scene == QLatin1String("admitted")) {
        QCOMPARE(s.doc.admit(s.doc.ticketCode(1)).outcome, AdmissionResult::Admitted);
        seat = 3;
        conflict = RowConflict{RowConflict::Admission, seat};
        s.shared.held.admitted.insert(seat, QDateTime(QDate(2026, 12, 24), QTime(18, 5)).toMSecsSinceEpoch());
    } else if (scene == QLatin1String("undo")) {
        QVERIFY(s.doc.undo());
        QCOMPARE(s.doc.seats().at(seat).visitorId, 0);
        s.shared.held.bookings.insert(seat, s.doc.visitors().at(3).id);
    }
    QCOMPARE(s.shared.handed.size(), 1);
    const QString expected = text.contains(QLatin1String("%1")) ? text.arg(s.doc.seatName(seat)) : text;

    s.shared.refuseNext(atOnce ? RowConflict() : conflict, atOnce ? Offline : QStringLiteral("changed elsewhere"));
    // Taken back at once, and the undo stack is where it was before.
    QVERIFY(same(s.doc.rows(), before));
    QCOMPARE(StackPlace::of(s.doc.undoStack()), stackBefore);
    if (atOnce) {
        QCOMPARE(s.notices.size(), 1);
        QCOMPARE(s.lastNotice(), expected);
        QCOMPARE(s.doc.lastRefusal(), expected);
        return;
    }
    // Said with the fresh rows, which show what the other desk did.
    QCOMPARE(s.notices.size(), 0);
    QCOMPARE(s.doc.lastRefusal(), QString());
    s.shared.announce();
    QCOMPARE(s.notices.size(), 1);
    QCOMPARE(s.lastNotice(), expected);
    QCOMPARE(s.doc.lastRefusal(), expected);
    QVERIFY(same(s.doc.rows(), s.shared.held));
    // Said once.
    s.shared.announce();
    QCOMPARE(s.notices.size(), 1);
}

// Another desk's change read while steps of this one are pending: both are
// shown, this desk's on top, until the database answers.
void TestPendingSteps::loadKeepsPendingStepsOnTop_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("then confirmed") << true;
    QTest::newRow("then refused") << false;
}

void TestPendingSteps::loadKeepsPendingStepsOnTop()
{
    QFETCH(bool, confirmed);
    Session s;
    const int mine = s.freeSeat();
    const int theirs = s.freeSeat(mine);
    QVERIFY(s.reserve(mine, 2));
    const qint32 me = s.doc.currentVisitor().id;
    s.doc.setName(QStringLiteral("Neu, Name"));
    QCOMPARE(s.shared.handed.size(), 2);

    const qint32 other = s.doc.visitors().at(3).id;
    s.shared.held.bookings.insert(theirs, other);
    s.shared.held.visitors[other].visitor.place = QStringLiteral("Anderswo");
    QSignalSpy changes(&s.doc, &ConcertDocument::changed);
    s.shared.announce();
    QCOMPARE(s.doc.seats().at(theirs).visitorId, other);
    QCOMPARE(s.doc.visitors().at(3).place, QStringLiteral("Anderswo"));
    QCOMPARE(s.doc.seats().at(mine).visitorId, me);
    QCOMPARE(s.doc.currentVisitor().id, me);
    QCOMPARE(s.doc.currentVisitor().name, QStringLiteral("Neu, Name"));
    QVERIFY(s.doc.hasPendingSteps());
    QCOMPARE(changes.size(), 1);
    const DocumentChange heard = changes.first().at(0).value<DocumentChange>();
    QVERIFY(heard.elsewhere);
    QVERIFY(!heard.has(DocumentChange::Current));

    if (confirmed) {
        s.shared.commitNext();
        s.shared.commitNext();
        QVERIFY(!s.doc.hasPendingSteps());
        s.shared.announce();
        QCOMPARE(s.doc.seats().at(mine).visitorId, me);
        QCOMPARE(s.doc.currentVisitor().name, QStringLiteral("Neu, Name"));
    } else {
        s.shared.refuseNext(RowConflict(), Offline);
        QCOMPARE(s.doc.seats().at(mine).visitorId, 0);
        QCOMPARE(s.doc.visitors().at(2).name, exampleRows().visitors.value(me).visitor.name);
    }
    // The other desk's change stays either way.
    QCOMPARE(s.doc.seats().at(theirs).visitorId, other);
    QCOMPARE(s.doc.visitors().at(3).place, QStringLiteral("Anderswo"));
    QVERIFY(same(s.doc.rows(), s.shared.held));
}

// A name typed letter by letter is one step; when a later letter is refused
// after earlier ones counted, the step no longer says what undo would give
// back, and goes.
void TestPendingSteps::typingRefusedHalfwayLeavesNoStep()
{
    Session s;
    QVERIFY(s.doc.setCurrent(2));
    const QString name = s.doc.currentVisitor().name;
    s.doc.setName(name + QStringLiteral(" j"));
    s.shared.commitNext();
    s.doc.setName(name + QStringLiteral(" jun."));
    QCOMPARE(s.doc.undoStack()->count(), 1);
    s.shared.refuseNext(RowConflict(), Offline);
    QCOMPARE(s.doc.currentVisitor().name, name + QStringLiteral(" j"));
    QCOMPARE(s.doc.undoStack()->count(), 0);
    QVERIFY(!s.doc.undo());
    QVERIFY(s.shared.handed.isEmpty());
}

QTEST_GUILESS_MAIN(TestPendingSteps)
#include "tst_pendingsteps.moc"
