// Switching the seating while seats are booked, through the window: the
// question, the preview of where bookings move (changed by clicks, taken
// as one step or left), the list of moves, no ticket without a seat number,
// and the legend under the plan.
#include "windowcontrols.h"
#include "formfixture.h"
#include "halllayout.h"
#include "reseatquestion.h"
#include "testpdf.h"
#include "workingdir.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

// Who holds each booked seat: what no answer but "Umsetzen" may change.
QMap<int, qint32> holders(const ConcertDocument &d)
{
    // Keyed by seat index and valued by visitor id; only seats with a positive id are taken.
    QMap<int, qint32> held;
    for (int seat = 1; seat < d.seats().size(); ++seat) {
        if (d.seats().at(seat).visitorId > 0)
            held.insert(seat, d.seats().at(seat).visitorId);
    }
    return held;
}

QStringList legendTexts(TFormMain &w)
{
    // Collects the non-empty label texts in the order findChildren returns them, which is compared
    // with the legend's own order.
    QStringList texts;
    for (const QLabel *l : control<QWidget>(&w, "legend")->findChildren<QLabel *>()) {
        if (!l->text().isEmpty())
            texts << l->text();
    }
    return texts;
}

} // namespace

// Every slot builds its own FormFixture. setUpConcert books three visitors so that switching to
// BenchesOnly leaves some seats without a place, and chooseSeating scripts the answer before it
// changes the box.
class TstFormReseat : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answersToTheQuestion_data();
    void answersToTheQuestion();
    void noQuestionWhenEverySeatStays();
    void proposalTakenAsOneStep_data();
    void proposalTakenAsOneStep();
    void escapeLeavesEverythingAsItWas();
    void changedMoveIsTaken();
    void refusedClickKeepsProposal();
    void changeDuringPreviewEndsIt();
    void listOfMovesPrinted();
    void noTicketWithoutSeatNumber_data();
    void noTicketWithoutSeatNumber();
    void legendFollowsPrices();

private:
    // Needs a fresh fixture and sets m_steps, which the later undo-count checks compare against.
    void setUpConcert(FormFixture &f);
    // Chooses the seating in the box on "Sitzplan", the question answered
    // with the given button.
    void chooseSeating(FormFixture &f, int variant, int answer);
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    // Compared with undoStack()->count() to prove that previews and clicks in them add no step.
    int m_steps = 0; // the undo steps of setting the concert up
};

void TstFormReseat::init()
{
    // A fresh folder for each test; cleanup releases it again.
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
}

void TstFormReseat::cleanup()
{
    m_folder.reset();
}

void TstFormReseat::setUpConcert(FormFixture &f)
{
    // Three visitors under all chairs: Anna on two chairs benches alone do
    // not offer and on a bench, Maike on one such chair, Sören on a bench
    // only.
    f.newVisitor(QStringLiteral("Meier, Anna"));
    f.newVisitor(QStringLiteral("Hansen, Maike"));
    f.newVisitor(QStringLiteral("Nielsen, Sören"));
    QVector<int> chairs;
    QVector<int> benches;
    // A seat belongs to a seating when numberIn gives it a number above 0. Chairs are in AllChairs
    // only, benches are in both seatings, and any other seat is ignored.
    for (int seat = 1; seat < f.state.seats.size(); ++seat) {
        const bool onBenches = reseat::numberIn(f.state.seats, seat, hall::BenchesOnly) > 0;
        const bool onChairs = reseat::numberIn(f.state.seats, seat, hall::AllChairs) > 0;
        if (onChairs && !onBenches)
            chairs << seat;
        else if (onChairs && onBenches)
            benches << seat;
    }
    // Five bookings are made: three on chairs and two on benches, so these minimums must hold.
    QVERIFY(chairs.size() >= 3 && benches.size() >= 2);
    // Visitors 1 to 3 are the three added above, in order. Anna gets chairs 0 and 1 and bench 0,
    // Maike gets chair 2, and Sören gets bench 1.
    f.setUp([&](BookingState &s) {
        s.variant = hall::AllChairs;
        s.seats[chairs[0]].visitorId = s.visitors[1].id;
        s.seats[chairs[1]].visitorId = s.visitors[1].id;
        s.seats[benches[0]].visitorId = s.visitors[1].id;
        s.seats[chairs[2]].visitorId = s.visitors[2].id;
        s.seats[benches[1]].visitorId = s.visitors[3].id;
    });
    QCOMPARE(f.model.variant(), int(hall::AllChairs));
    QCOMPARE(control<QComboBox>(f.form, "variantBox")->currentIndex(), int(hall::AllChairs));
    // A non-empty question for BenchesOnly shows that the switch will ask.
    QVERIFY(!f.model.reseatQuestion(hall::BenchesOnly).isEmpty());
    // Cleared so that later tests count only their own questions.
    f.dialogs.questions.clear();
    m_steps = int(f.model.undoStack()->count());
}

void TstFormReseat::chooseSeating(FormFixture &f, int variant, int answer)
{
    f.dialogs.chooseAnswer = answer;
    // Changing the box index is what starts the switch, so chooseAnswer must be set first.
    control<QComboBox>(f.form, "variantBox")->setCurrentIndex(variant);
}

void TstFormReseat::answersToTheQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Umsetzen: a preview, nothing changed yet") << 0;
    QTest::newRow("Trotzdem umschalten") << 1;
    QTest::newRow("Abbrechen") << 2;
}

void TstFormReseat::answersToTheQuestion()
{
    QFETCH(int, answer);
    FormFixture f;
    setUpConcert(f);
    const int before = f.model.variant();
    const QByteArray bytes = f.model.serialized();
    const QMap<int, qint32> held = holders(f.model);
    // Counts changed signals, so the preview and cancel cases can prove that nothing was emitted.
    QSignalSpy changes(&f.model, &ConcertDocument::changed);

    chooseSeating(f, hall::BenchesOnly, answer);
    QCOMPARE(f.dialogs.questions.size(), 1);
    QCOMPARE(f.dialogs.questions.last(), f.model.reseatQuestion(hall::BenchesOnly));
    QCOMPARE(f.dialogs.chooseButtons, (QStringList{QStringLiteral("Umsetzen"), QStringLiteral("Trotzdem umschalten"),
                                                   QStringLiteral("Abbrechen")}));
    QCOMPARE(f.dialogs.chooseDefault, 0);
    auto *box = control<QComboBox>(f.form, "variantBox");
    switch (answer) {
    case 0:
        // Umsetzen only opens a preview: the bytes are unchanged and no signal is sent. The box
        // shows the target seating but stays disabled while the panel is visible.
        QCOMPARE(f.model.serialized(), bytes);
        QCOMPARE(changes.count(), 0);
        QVERIFY(f.form->plan->isReseating());
        QVERIFY(control<QWidget>(f.form, "reseatPanel")->isVisibleTo(f.form.get()));
        QCOMPARE(box->currentIndex(), int(hall::BenchesOnly));
        QVERIFY(!box->isEnabled());
        QVERIFY(!control<QLabel>(f.form, "reseatSummary")->text().isEmpty());
        break;
    case 1:
        // Today's switch: the bookings stay where they are, some without number.
        QCOMPARE(f.model.variant(), int(hall::BenchesOnly));
        QCOMPARE(holders(f.model), held);
        QVERIFY(!f.form->plan->isReseating());
        break;
    default:
        // Abbrechen resets the box to the old seating, and that reset must not raise a second
        // question.
        QCOMPARE(f.model.serialized(), bytes);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box->currentIndex(), before);
        QVERIFY(!f.form->plan->isReseating());
        // Nothing asked again when the box shows the old seating.
        QCOMPARE(f.dialogs.questions.size(), 1);
        break;
    }
}

void TstFormReseat::noQuestionWhenEverySeatStays()
{
    FormFixture f;
    f.newVisitor(QStringLiteral("Anna"));
    // A seat every seating offers (row 1 is benches in every one).
    int seat = 1;
    // Takes the first seat that has a number in both seatings.
    while (seat < f.state.seats.size()
           && !(reseat::numberIn(f.state.seats, seat, hall::BenchesOnly) > 0
                && reseat::numberIn(f.state.seats, seat, hall::AllChairs) > 0))
        ++seat;
    QVERIFY(seat < f.state.seats.size());
    f.setUp([&](BookingState &s) {
        s.variant = hall::AllChairs;
        s.seats[seat].visitorId = s.visitors[1].id;
    });
    const int questions = int(f.dialogs.questions.size());
    // Answer 2 would cancel if asked; the switch happening and the question count staying the same
    // show that none was asked.
    chooseSeating(f, hall::BenchesOnly, 2);
    QCOMPARE(f.dialogs.questions.size(), questions);
    QCOMPARE(f.model.variant(), int(hall::BenchesOnly));
    QCOMPARE(f.state.seats[seat].visitorId, f.state.visitors[1].id);
}

void TstFormReseat::proposalTakenAsOneStep_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Übernehmen") << false;
    QTest::newRow("Enter") << true;
}

void TstFormReseat::proposalTakenAsOneStep()
{
    QFETCH(bool, byKey);
    FormFixture f;
    setUpConcert(f);
    const int before = f.model.variant();
    const QByteArray bytes = f.model.serialized();
    chooseSeating(f, hall::BenchesOnly, 0);
    const reseat::Proposal proposal = f.form->plan->reseatProposal();
    // At least one booking has a new place, so the loop below checks something.
    QVERIFY(proposal.placedCount() > 0);

    if (byKey)
        QTest::keyClick(control<QPushButton>(f.form, "reseatApplyButton"), Qt::Key_Return);
    else
        QTest::mouseClick(control<QPushButton>(f.form, "reseatApplyButton"), Qt::LeftButton);
    QVERIFY(!f.form->plan->isReseating());
    QCOMPARE(f.model.variant(), int(hall::BenchesOnly));
    QCOMPARE(control<QComboBox>(f.form, "variantBox")->currentIndex(), int(hall::BenchesOnly));
    // For each placed move (to > 0), the new seat is booked by that visitor with a seat number,
    // and the old seat is free. Moves with no target are not checked.
    for (const reseat::VisitorMoves &v : proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            if (m.to > 0) {
                QCOMPARE(f.state.seats[m.to].visitorId, v.visitorId);
                QVERIFY(f.state.seats[m.to].number > 0);
                QCOMPARE(f.state.seats[m.from].visitorId, 0);
            }
        }
    }
    QVERIFY(f.dialogs.errors.isEmpty());

    // One undo gives back the concert as it was, seating and bookings.
    f.form->undo();
    QCOMPARE(f.model.serialized(), bytes);
    QCOMPARE(f.model.variant(), before);
    QCOMPARE(control<QComboBox>(f.form, "variantBox")->currentIndex(), before);
}

void TstFormReseat::escapeLeavesEverythingAsItWas()
{
    FormFixture f;
    setUpConcert(f);
    const int before = f.model.variant();
    const QByteArray bytes = f.model.serialized();
    // The preview draws the plan differently, so the image proves both that it showed and that it
    // went away.
    const QImage plan = f.form->plan->planImage();
    chooseSeating(f, hall::BenchesOnly, 0);
    QVERIFY(f.form->plan->planImage() != plan);

    QTest::keyClick(control<QPushButton>(f.form, "reseatApplyButton"), Qt::Key_Escape);
    QVERIFY(!f.form->plan->isReseating());
    QCOMPARE(f.model.serialized(), bytes);
    // Escape adds no undo step.
    QCOMPARE(f.model.undoStack()->count(), m_steps);
    QCOMPARE(control<QComboBox>(f.form, "variantBox")->currentIndex(), before);
    QVERIFY(control<QComboBox>(f.form, "variantBox")->isEnabled());
    QVERIFY(!control<QWidget>(f.form, "reseatPanel")->isVisibleTo(f.form.get()));
    QCOMPARE(f.form->plan->planImage(), plan);
}

void TstFormReseat::changedMoveIsTaken()
{
    FormFixture f;
    setUpConcert(f);
    chooseSeating(f, hall::BenchesOnly, 0);
    const reseat::Proposal proposal = f.form->plan->reseatProposal();
    // A placed seat and another free seat it could go to.
    int from = 0;
    int target = 0;
    qint32 owner = 0;
    // Takes the first placed move with another free target; the !from check keeps that first
    // choice.
    for (const reseat::VisitorMoves &v : proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            for (int t : reseat::possibleTargets(proposal, f.state.seats, m.from)) {
                if (!from && m.to > 0 && t != m.to) {
                    from = m.from;
                    target = t;
                    owner = v.visitorId;
                }
            }
        }
    }
    QVERIFY2(from > 0, "the example offers another free seat");

    // The first click picks the booking, and the status line then asks for its new seat.
    f.press(f.seatPoint(from), Qt::LeftButton);
    QVERIFY(f.form->statusBar()->currentMessage().contains(QStringLiteral("neuen Platz anklicken")));
    f.press(f.seatPoint(target), Qt::LeftButton);
    QCOMPARE(f.form->plan->reseatProposal().moveOf(from)->to, target);
    const QString said = f.form->statusBar()->currentMessage();
    // The status names the row and the seat's number in the bench seating.
    QVERIFY2(said.contains(QStringLiteral("Reihe %1 Platz %2")
                               .arg(f.state.seats[target].row)
                               .arg(reseat::numberIn(f.state.seats, target, hall::BenchesOnly))),
             qPrintable(said));
    // Nothing is booked until the proposal is taken.
    QCOMPARE(f.state.seats[target].visitorId, 0);

    QTest::mouseClick(control<QPushButton>(f.form, "reseatApplyButton"), Qt::LeftButton);
    QCOMPARE(f.state.seats[target].visitorId, owner);
    QCOMPARE(f.state.seats[from].visitorId, 0);
    // Taking the changed proposal adds exactly one undo step.
    QCOMPARE(f.model.undoStack()->count(), m_steps + 1);
}

void TstFormReseat::refusedClickKeepsProposal()
{
    FormFixture f;
    setUpConcert(f);
    chooseSeating(f, hall::BenchesOnly, 0);
    const reseat::Proposal proposal = f.form->plan->reseatProposal();
    // The seat being moved is the first move of the first visitor.
    const int from = proposal.visitors.first().moves.first().from;
    // A seat booked by someone staying where they are is never given.
    int taken = 0;
    // A booked seat of the same category that has no move of its own belongs to someone staying
    // put.
    for (int seat = 1; seat < f.state.seats.size() && !taken; ++seat) {
        if (f.state.seats[seat].visitorId > 0 && !proposal.moveOf(seat)
            && f.state.seats[seat].category == f.state.seats[from].category)
            taken = seat;
    }
    QVERIFY(taken > 0);
    f.press(f.seatPoint(from), Qt::LeftButton);
    f.press(f.seatPoint(taken), Qt::LeftButton);
    // The refusal is shown in the status line, but not as a move message, and the proposal keeps
    // its visitors and this move as they were.
    QVERIFY(!f.form->statusBar()->currentMessage().isEmpty());
    QVERIFY(!f.form->statusBar()->currentMessage().contains(QStringLiteral("kommt nach")));
    QCOMPARE(f.form->plan->reseatProposal().visitors.size(), proposal.visitors.size());
    QCOMPARE(*f.form->plan->reseatProposal().moveOf(from), *proposal.moveOf(from));
    // Clicks in the preview book nothing.
    QCOMPARE(f.model.undoStack()->count(), m_steps);
}

void TstFormReseat::changeDuringPreviewEndsIt()
{
    // A proposal fits only the bookings it was made for: a change of the
    // seats while it is shown (a category's price) ends it, nothing switched.
    FormFixture f;
    setUpConcert(f);
    const QByteArray bytes = f.model.serialized();
    chooseSeating(f, hall::BenchesOnly, 0);
    QVERIFY(f.form->plan->isReseating());
    // Changing a price while the preview is shown ends it. The changed bytes come from the price
    // alone, and the seating and box stay on the old variant.
    f.model.setCategoryPrice(1, 33.0, false);
    QVERIFY(!f.form->plan->isReseating());
    QVERIFY(f.model.serialized() != bytes);
    QVERIFY(f.model.variant() != hall::BenchesOnly);
    QCOMPARE(control<QComboBox>(f.form, "variantBox")->currentIndex(), f.model.variant());
}

void TstFormReseat::listOfMovesPrinted()
{
    FormFixture f;
    setUpConcert(f);
    const QByteArray bytes = f.model.serialized();
    chooseSeating(f, hall::BenchesOnly, 0);
    const QString pdf = m_folder->dir.filePath(QStringLiteral("liste.pdf"));
    printIntoPdf(*f.form, pdf);
    QTest::mouseClick(control<QPushButton>(f.form, "reseatPrintButton"), Qt::LeftButton);
    // Exactly one print dialog opens, and printing the list leaves both the document and the
    // preview untouched.
    QCOMPARE(f.dialogs.printDialogs, 1);
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(QFile::exists(pdf));
    QVERIFY(f.form->statusBar()->currentMessage().contains(QStringLiteral("Umsetzungsliste")));
    // Printing changes nothing and the preview stays.
    QVERIFY(f.form->plan->isReseating());
    QCOMPARE(f.model.serialized(), bytes);
    bool available = false;
    // pdftotext is an outside tool, so the text checks are skipped where it is missing.
    const QString text = testpdf::pdftotext({QStringLiteral("-layout")}, pdf, &available);
    if (!available)
        QSKIP("pdftotext is not installed");
    QVERIFY(text.contains(QStringLiteral("Umsetzungsliste")));
    const qint32 first = f.form->plan->reseatProposal().visitors.first().visitorId;
    const QString name = visitorLabel(f.model.visitors(), first);
    // Only the part before the comma, the surname, is searched for, since the layout may break the
    // full name.
    QVERIFY2(text.contains(name.section(QLatin1Char(','), 0, 0)), qPrintable(text));
}

void TstFormReseat::noTicketWithoutSeatNumber_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Einzelkarte") << QStringLiteral("printOneButton");
    QTest::newRow("Kartendruck") << QStringLiteral("printAllButton");
}

void TstFormReseat::noTicketWithoutSeatNumber()
{
    QFETCH(QString, button);
    FormFixture f;
    setUpConcert(f);
    // Answer 1 switches without moving anyone, so some bookings keep their seat but lose its
    // number.
    chooseSeating(f, hall::BenchesOnly, 1);
    // The current visitor is one who lost a seat number.
    int lostSeat = 0;
    for (int seat = 1; seat < f.state.seats.size() && !lostSeat; ++seat) {
        if (f.state.seats[seat].visitorId > 0 && f.state.seats[seat].number <= 0)
            lostSeat = seat;
    }
    QVERIFY(lostSeat > 0);
    const qint32 id = f.state.seats[lostSeat].visitorId;
    // Finds the visitor's index; setCurrent takes an index, not an id.
    int index = 1;
    while (f.state.visitors[index].id != id)
        ++index;
    f.model.setCurrent(index);

    const QString pdf = m_folder->dir.filePath(QStringLiteral("karten.pdf"));
    printIntoPdf(*f.form, pdf);
    QTest::mouseClick(control<QPushButton>(f.form, qPrintable(button)), Qt::LeftButton);
    // Printing is refused before any dialog opens: one error naming the visitor and row, no print
    // dialog, no PDF, and the status set to the not-printed text.
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString error = f.dialogs.errors.first();
    QVERIFY2(error.startsWith(QStringLiteral("Keine Karten gedruckt: diese Plätze gibt es in „Nur Bänke“ nicht: ")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("%1 (Reihe %2 Sitz").arg(f.state.visitors[index].name).arg(f.state.seats[lostSeat].row)),
             qPrintable(error));
    QCOMPARE(f.dialogs.printDialogs, 0);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(f.form->statusBar()->currentMessage(), TicketPrintJob::notPrinted());
}

void TstFormReseat::legendFollowsPrices()
{
    FormFixture f;
    QStringList expected;
    // Flattens the legend in the order states, categories, numbers, the order the widget is
    // expected to show.
    const auto expect = [&expected](const PlanLegend &legend) {
        expected.clear();
        for (const auto *part : {&legend.states, &legend.categories, &legend.numbers})
            for (const PlanLegendEntry &e : *part)
                expected << e.text;
    };
    expect(planLegend(f.state.categoryPrices));
    QCOMPARE(legendTexts(*f.form), expected);
    // Category 2's starting price, 20,00 €, is checked so the change below is visible.
    QVERIFY(expected.contains(QStringLiteral("Kat. 2: 20,00 €")));

    f.model.setCategoryPrice(2, 12.5, false);
    expect(planLegend(f.state.categoryPrices));
    QVERIFY(expected.contains(QStringLiteral("Kat. 2: 12,50 €")));
    QCOMPARE(legendTexts(*f.form), expected);
    // Undoing the price shows the old one again.
    f.form->undo();
    QVERIFY(legendTexts(*f.form).contains(QStringLiteral("Kat. 2: 20,00 €")));
}

// QTEST_MAIN creates the application object and runs every private slot in order.
QTEST_MAIN(TstFormReseat)
#include "tst_form_reseat.moc"
