/*
 * Qt Test suite that builds the main booking window through FormFixture and drives it the way an
 * operator would, with focus changes, typed keys, mouse clicks on the plan and button clicks. Each
 * test then checks the result in the shared booking state (f.state), the questions the fake
 * dialogs recorded, the status bar text, the widgets' contents and the colours drawn on the plan
 * image. Widgets are found by object name through control<T>, so renaming a widget breaks the
 * tests that look it up. Each test builds its own fixture. titlesRemembered builds a second window
 * to check what survives a close.
 */
#include "windowcontrols.h"
#include "floorplanbits.h"
#include "formfixture.h"

#include "germantranslation.h"
#include "halllayout.h"
#include "wholenumberbox.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResource>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Ctrl+A selects the box's whole text, so the typed text replaces the old value instead of adding
// to it, and Return then commits it. Focus is set first so the keys are handled as if the operator
// had entered the field.
void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

// QTest runs every private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TstFormMain : public QObject
{
    Q_OBJECT
private slots:
    void builtInFloorPlan();
    void startupState();
    void tabChangesClearStatus();
    void variantChangeRenumbersAndRedraws();
    void categoryBoxes_data();
    void categoryBoxes();
    void categoryOwnPricesAsked_data();
    void categoryOwnPricesAsked();
    void categoryBoxesShowReadPrices();
    void numberBoxTakesFocus();
    void titlesRemembered();
    void hitTestMatchesDrawnSquares();

    void newVisitorYesAndNo();
    void spinBoxSelectsAndNests();
    void deleteInTheMiddleAndLast();
    void deleteWithoutVisitorDeclines();
    void fileNameLabelDeletesOnClickOnly();
    void editsReachOnlyExistingVisitors();
    void newVisitorNeverSharesNumber();
    void statusTexts();
    void reserveFreeAndMove();
    void reserveWithoutVisitorKeepsSeatFree();
    void leftClickSelectsSeatsVisitor();
    void middleClickOnlyShows();
    void showingVisitorKeepsSeatPrices();
    void pricePanel();
    void pricePanelKeepsCents();
    void modeButtonsSwitchToPlan();
    void closingWithOpenPricePanelRunsNoHandler();
    void leftClickAfterDeletionSelectsSeatsVisitor();
    void qtDialogsSpeakGerman();
};

// The seat list holds 181 entries, and the loops use indices 1 to 180. The visitor list starts
// with one entry at index 0, which is current; the later tests show that this entry counts as no
// visitor selected.
void TstFormMain::startupState()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // "[*]" is Qt's placeholder for the modified marker, which appears only while
    // isWindowModified() is true.
    QCOMPARE(w.windowTitle(), QStringLiteral("Platzverwaltung Auenkapelle[*]"));
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.tabs->currentIndex(), 0);
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
    QCOMPARE(f.state.seats.size(), 181);
    QCOMPARE(f.state.visitors.size(), 1);
    QCOMPARE(f.state.currentIndex, 0);
    for (int i = 1; i <= 180; ++i)
        QCOMPARE(f.state.seats[i].price, 20.0f);
    QVERIFY(control<QLineEdit>(&w, "nameEdit")->text().isEmpty());
    QVERIFY(control<QPlainTextEdit>(&w, "seatListView")->toPlainText().isEmpty());
    QCOMPARE(control<QLineEdit>(&w, "fileNameEdit")->text(), QStringLiteral("Beispieldaten.csv"));
    QCOMPARE(control<QComboBox>(&w, "variantBox")->currentText(), QStringLiteral("Max. Bestuhlung"));
    // At start the visitor number box allows up to 200. After a visitor is added its range follows
    // the register instead (see newVisitorYesAndNo).
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->maximum(), 200);
    QCOMPARE(control<PriceBox>(&w, "seatPriceBox")->maximum(), 1000);
    QVERIFY(!control<QFrame>(&w, "pricePanel")->isVisible());
    QCOMPARE(control<QPushButton>(&w, "reserveButton")->text(), QStringLiteral("Platz resevieren"));
    QCOMPARE(control<QPushButton>(&w, "reserveButton")->toolTip(), QStringLiteral("Plaätze reservieren"));
    QVERIFY(control<QPushButton>(&w, "reserveButton")->isCheckable());
    QCOMPARE(control<QTableView>(&w, "grid")->model()->rowCount(), 0);

    // Every seat is drawn green on the plan.
    const QImage &plan = w.plan->planImage();
    // Samples the pixel 4 units inside the top-left corner of each seat's box. Green must exceed
    // red by more than 40, which tells a free seat apart from the blue and red tints of booked
    // seats.
    for (int i = 1; i <= 180; ++i) {
        const QRectF box = plangeo::seatBox(f.state.seats[i]);
        const QRgb c = plan.pixel(int(box.left() + 4), int(box.top() + 4));
        QVERIFY2(qGreen(c) > qRed(c) + 40, qPrintable(QString::number(i)));
    }
}

void TstFormMain::tabChangesClearStatus()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.statusBar()->showMessage(QStringLiteral("x"));
    // Setting the index that is already current emits no currentChanged signal, so the message
    // must survive; only a real switch clears it.
    w.tabs->setCurrentIndex(0); // already active: nothing runs
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("x"));
    w.tabs->setCurrentIndex(1);
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
    QCOMPARE(f.state.visitors.size(), 1);
}

void TstFormMain::variantChangeRenumbersAndRedraws()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // In the benches-only layout the chair at seat 9 is not offered and gets number 0, and seat 10
    // becomes place 1 of its row. The first summary line shows the new totals at once.
    control<QComboBox>(&w, "variantBox")->setCurrentIndex(hall::BenchesOnly);
    QCOMPARE(f.state.seats[9].number, 0);  // row 2's first chair
    QCOMPARE(f.state.seats[10].number, 1);
    QCOMPARE(control<QPlainTextEdit>(&w, "summaryView")->toPlainText().split(u'\n').value(0), QStringLiteral(" 15 Reihen 112 Plätze insgesamt"));
    // The chair is now tinted with white only and turns pale.
    for (int i = 0; i < 6; ++i)
        w.plan->redraw();
    // Same 4-unit sample point as in startupState; red and green both above 230 means the square
    // is close to white.
    const QRectF box = plangeo::seatBox(f.state.seats[9]);
    const QRgb c = w.plan->planImage().pixel(int(box.left() + 4), int(box.top() + 4));
    QVERIFY(qRed(c) > 230 && qGreen(c) > 230);
    // Switching back renumbers again, so the chair is place 1 once more; renumbering runs on every
    // variant change, in both directions.
    control<QComboBox>(&w, "variantBox")->setCurrentIndex(hall::AllChairs);
    QCOMPARE(f.state.seats[9].number, 1);
}

void TstFormMain::categoryBoxes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("status");
    // Each row gives the text typed, the value and the two-decimal text the box must end with, and
    // the expected status message. Comma and point are both accepted as the decimal mark.
    QTest::newRow("plain") << "15" << 15.0f << QString();
    QTest::newRow("comma") << "22,50" << 22.5f << QString();
    QTest::newRow("point") << "7.5" << 7.5f << QString();
    // The category box tops out at 100, so 150 is clamped to 100 and a maximum-price message
    // appears. The single-seat box allows up to 1000 (see pricePanel).
    QTest::newRow("above range") << "150" << 100.0f << QStringLiteral("Höchstpreis 100,00 €");
    QTest::newRow("zero") << "0" << 0.0f << QString();
}

void TstFormMain::categoryBoxes()
{
    QFETCH(QString, typed);
    QFETCH(float, price);
    QFETCH(QString, status);
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.tabs->setCurrentIndex(1);
    // Seat 3 gets its own price before the edit. Because it is in category 1, changing category 2
    // must neither touch it nor raise a question.
    f.setUp([&](BookingState &s) { s.seats[3].price = 35.0f; }); // priced by hand, in category 1
    typeInto(control<PriceBox>(&w, "categoryPriceBox2"), typed);
    QCOMPARE(float(control<PriceBox>(&w, "categoryPriceBox2")->value()), price);
    // Expected text, worked through: 22.5 gives "22.50" and then "22,50"; the clamped 100 gives
    // "100,00".
    QCOMPARE(control<PriceBox>(&w, "categoryPriceBox2")->text(), QString::number(price, 'f', 2).replace(u'.', u','));
    QCOMPARE(w.statusBar()->currentMessage(), status);
    QVERIFY(f.dialogs.questions.isEmpty()); // category 2 has no own prices
    for (int i = 1; i <= 180; ++i) {
        const int r = f.state.seats[i].row;
        // Rows 6 to 10 form category 2 and take the new price. Every other seat keeps the default
        // 20, except seat 3, which keeps its own 35.
        QCOMPARE(f.state.seats[i].price, r >= 6 && r <= 10 ? price : (i == 3 ? 35.0f : 20.0f));
    }
}

void TstFormMain::categoryOwnPricesAsked_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

// Seats of a category with a price of their own keep it unless the operator
// agrees; booked seats are asked about like free ones.
void TstFormMain::categoryOwnPricesAsked()
{
    QFETCH(bool, yes);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    // Seat 140 gets its own price; seat 141 gets a different own price and is also booked by
    // visitor Id 1. The question must therefore count 2 seats.
    f.setUp([&](BookingState &s) { s.seats[140].price = 12.5f; }); // row 12, category 3
    f.setUp([&](BookingState &s) { s.seats[141].price = 30.0f; });
    f.setUp([&](BookingState &s) { s.seats[141].visitorId = 1; });
    f.dialogs.confirmAnswer = yes;
    // Earlier questions are cleared, so the list holds only what the category price change asked.
    f.dialogs.questions.clear();
    control<PriceBox>(&w, "categoryPriceBox3")->setValue(17.5);
    QCOMPARE(f.dialogs.questions,
             QStringList{QStringLiteral("2 Plätze der Kategorie 3 haben einen eigenen Preis. Auch diese auf 17,50 € setzen?")});
    QCOMPARE(f.state.seats[140].price, yes ? 17.5f : 12.5f);
    QCOMPARE(f.state.seats[141].price, yes ? 17.5f : 30.0f);
    // Seat 180 still had the default price, so it takes the category price whatever the answer;
    // only seats with their own price depend on it.
    QCOMPARE(f.state.seats[180].price, 17.5f);
    // Seat 1 is in another category and stays at 20.
    QCOMPARE(f.state.seats[1].price, 20.0f);
}

// After reading, each category box shows the price most of its seats have.
void TstFormMain::categoryBoxesShowReadPrices()
{
    // The sample file is copied into a temporary folder and read from there, so the test never
    // reads or writes the copy in the assets folder.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Beispieldaten.csv"));
    QVERIFY(QFile::copy(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), file));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    // readData() returns true when the file was read. Its prices then set the category boxes.
    QVERIFY(w.actions->readData());
    QCOMPARE(control<PriceBox>(&w, "categoryPriceBox1")->text(), QStringLiteral("20,00"));
    QCOMPARE(control<PriceBox>(&w, "categoryPriceBox2")->text(), QStringLiteral("20,00"));
    QCOMPARE(control<PriceBox>(&w, "categoryPriceBox3")->text(), QStringLiteral("15,00"));
    // Filling the boxes from the file must not count as an edit, or a freshly read file would look
    // unsaved.
    QVERIFY(!w.model().hasUnsavedChanges());
    // Changing box 1 leaves category 3 at its own prices.
    f.dialogs.confirmAnswer = false;
    control<PriceBox>(&w, "categoryPriceBox1")->setValue(22);
    QCOMPARE(f.state.seats[180].price, 15.0f);
}

// The read-only "Nr" box takes the focus on a click, so what is typed next
// reaches no price box.
// The two title lines are kept for the next start, once edited or when
// the window closes; the data file does not carry them.
void TstFormMain::titlesRemembered()
{
    {
        // The inner block destroys the first fixture and window before the second window is built,
        // so the titles can only come from what the closed window kept.
        FormFixture f;
        TFormMain &w = *f.form;
        QCOMPARE(control<QLineEdit>(&w, "titleEdit1")->text(), QStringLiteral("Solvane Konzert"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        control<QLineEdit>(&w, "titleEdit1")->setFocus();
        control<QLineEdit>(&w, "titleEdit1")->selectAll();
        QTest::keyClicks(control<QLineEdit>(&w, "titleEdit1"), QStringLiteral("Adventskonzert"));
        // Moving the focus away commits the typed title. The second line is set directly with
        // setText.
        control<QLineEdit>(&w, "titleEdit2")->setFocus(); // leaving the field keeps it
        control<QLineEdit>(&w, "titleEdit2")->setText(QStringLiteral("20.12.2026 17 Uhr"));
        // close() returns true when the window accepted the close; the titles are also kept on the
        // way out.
        QVERIFY(w.close());
    }
    ConcertDocument model;
    FakeDialogs dialogs;
    TestPrinters printers;
    QTemporaryDir recovery;
    // The second window is built from an empty document, fresh fake dialogs and printers, and a
    // new recovery folder, so nothing else can supply the titles.
    TFormMain next(model, &dialogs, &printers, recovery.path());
    QCOMPARE(control<QLineEdit>(&next, "titleEdit1")->text(), QStringLiteral("Adventskonzert"));
    QCOMPARE(control<QLineEdit>(&next, "titleEdit2")->text(), QStringLiteral("20.12.2026 17 Uhr"));
}

void TstFormMain::numberBoxTakesFocus()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.tabs->setCurrentIndex(1);
    control<PriceBox>(&w, "categoryPriceBox1")->setFocus();
    // The click must pull focus away from categoryPriceBox1 even though idBox is read-only.
    QTest::mouseClick(control<WholeNumberBox>(&w, "idBox"), Qt::LeftButton);
    QVERIFY(control<WholeNumberBox>(&w, "idBox")->hasFocus());
    // Keys go to whatever widget really has the focus. If the click had not moved it, "55" and
    // Return would reach the category price box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("55"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Neither box changed: the price box kept 20, and the read-only id box still shows 0, since no
    // visitor is selected.
    QCOMPARE(control<PriceBox>(&w, "categoryPriceBox1")->value(), 20.0);
    QCOMPARE(control<WholeNumberBox>(&w, "idBox")->value(), 0);
    QCOMPARE(f.state.seats[1].price, 20.0f);
    QVERIFY(control<WholeNumberBox>(&w, "idBox")->isReadOnly());
}

void TstFormMain::hitTestMatchesDrawnSquares()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // The test offsets its points from a seat's edges by eps of the seat's size, here 2 percent.
    const double eps = 0.02; // fraction of a seat
    for (int i = 1; i <= 180; ++i) {
        // The centre plus four points just inside the corners must all hit seat i, and the status
        // line must name that seat.
        const QPointF points[] = {f.seatPoint(i), f.seatPoint(i, eps, eps), f.seatPoint(i, 1 - eps, eps),
                                  f.seatPoint(i, eps, 1 - eps), f.seatPoint(i, 1 - eps, 1 - eps)};
        for (const QPointF &p : points) {
            f.move(p);
            QCOMPARE(f.form->plan->selectedSeat(), i);
            QVERIFY(w.statusBar()->currentMessage().startsWith(QStringLiteral("Sitz %1 ").arg(i)));
        }
        // Just outside: no seat, or the neighbour whose square is really there.
        const QPointF outside[] = {f.seatPoint(i, -eps, 0.5), f.seatPoint(i, 1 + eps, 0.5),
                                   f.seatPoint(i, 0.5, -eps), f.seatPoint(i, 0.5, 1 + eps)};
        for (const QPointF &p : outside) {
            f.move(p);
            const int hit = f.form->plan->selectedSeat();
            QVERIFY(hit != i);
            if (hit > 0) {
                // The control point is converted into layout coordinates to check that the hit
                // neighbour's square, taken as 15.5 units from x0 and y0, really contains it.
                const QPointF layout = plangeo::controlToLayout(p, QSizeF(control<PlanView>(&w, "planView")->size()));
                const Seat &n = f.state.seats[hit];
                QVERIFY(layout.x() > n.x0 && layout.x() < n.x0 + 15.5 && layout.y() > n.y0
                        && layout.y() < n.y0 + 15.5);
            }
        }
    }
    // Outside the hall the status line keeps its text.
    w.statusBar()->showMessage(QStringLiteral("kept"));
    // Point (2, 2) is outside the hall. selectedSeat() then gives -1, and the status line must
    // keep its text instead of being cleared.
    f.move(QPointF(2, 2));
    QCOMPARE(f.form->plan->selectedSeat(), -1);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("kept"));
}

void TstFormMain::newVisitorYesAndNo()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.dialogs.confirmAnswer = true;
    // Answering yes appends a visitor at index 1 with Id 1 and makes it current. The number box
    // range narrows to 1 to 1, the seat list shows only its header, and the view switches to the
    // second tab.
    w.actions->newVisitor();
    QCOMPARE(f.dialogs.questions.value(0), QStringLiteral("Neuer Besucher ?"));
    QCOMPARE(f.state.visitors.size(), 2);
    QCOMPARE(f.state.visitors[1].id, 1);
    QCOMPARE(f.state.currentIndex, 1);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 1);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->minimum(), 1);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->maximum(), 1);
    QCOMPARE(control<QPlainTextEdit>(&w, "seatListView")->toPlainText(), QStringLiteral("Reihe Platz Kategorie  Preis €"));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Zu reservierende Plätze mit rechter Maustaste auswählen."));
    QCOMPARE(w.tabs->currentIndex(), 1);

    // Answering no adds nothing. The box still shows the current index, and the reservation hint
    // is shown either way.
    f.dialogs.confirmAnswer = false;
    w.statusBar()->clearMessage();
    w.actions->newVisitor();
    QCOMPARE(f.state.visitors.size(), 2);
    QCOMPARE(f.state.currentIndex, control<WholeNumberBox>(&w, "visitorNumberBox")->value());
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Zu reservierende Plätze mit rechter Maustaste auswählen."));
}

void TstFormMain::spinBoxSelectsAndNests()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Bernd"));
    f.newVisitor(QStringLiteral("Carla"));
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->maximum(), 3);
    // Setting the box to n makes the visitor at index n current and loads its fields.
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    QCOMPARE(f.state.currentIndex, 1);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Anna"));
    QCOMPARE(control<WholeNumberBox>(&w, "idBox")->value(), 1);
    // The spin box never leaves the register's range.
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(250);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 3);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Carla"));
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(0);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 1);
    QCOMPARE(f.state.currentIndex, 1);
}

void TstFormMain::deleteInTheMiddleAndLast()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.newVisitor(QStringLiteral("C"));
    // B (Id 2) owns seats 5 and 6, seat 6 also has its own price, and C (Id 3) owns seat 7.
    f.setUp([&](BookingState &s) { s.seats[5].visitorId = 2; });
    f.setUp([&](BookingState &s) { s.seats[6].visitorId = 2; });
    f.setUp([&](BookingState &s) { s.seats[6].price = 12.5f; });
    f.setUp([&](BookingState &s) { s.seats[7].visitorId = 3; });
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(2);
    // Declining the question leaves all four entries: index 0 plus A, B and C.
    f.dialogs.confirmAnswer = false;
    w.actions->deleteVisitor();
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Besucher löschen ?"));
    QCOMPARE(f.state.visitors.size(), 4);

    f.dialogs.confirmAnswer = true;
    // After deletion the remaining visitors keep their Ids 1 and 3; they are not renumbered. B's
    // seats become free, and the entry now at the deleted index, C, becomes current.
    w.actions->deleteVisitor();
    QCOMPARE(f.state.visitors.size(), 3);
    QCOMPARE(f.state.visitors[1].id, 1);
    QCOMPARE(f.state.visitors[2].id, 3);
    QCOMPARE(f.state.seats[5].visitorId, 0);
    QCOMPARE(f.state.seats[6].visitorId, 0);
    QCOMPARE(f.state.seats[6].price, 12.5f); // prices stay
    QCOMPARE(f.state.seats[7].visitorId, 3);
    QCOMPARE(f.state.currentIndex, 2);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("C"));
    // Only seat 7 is still booked.
    QVERIFY(control<QPlainTextEdit>(&w, "summaryView")->toPlainText().contains(QStringLiteral("  2 Besucher   1 Plätze belegt")));

    // Deleting the rest: nothing shown belongs to a deleted visitor.
    w.actions->deleteVisitor();
    w.actions->deleteVisitor();
    QCOMPARE(f.state.visitors.size(), 1);
    QCOMPARE(f.state.currentIndex, 0);
    QVERIFY(control<QLineEdit>(&w, "nameEdit")->text().isEmpty());
    QVERIFY(control<QPlainTextEdit>(&w, "seatListView")->toPlainText().isEmpty());
    // With no visitor current, typing into the name field must not write into entry 0.
    control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("typed afterwards"));
    QVERIFY(f.state.visitors[0].name.isEmpty());
}

void TstFormMain::deleteWithoutVisitorDeclines()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // With index 0 current nothing can be deleted: no question is asked, and the status bar says
    // so.
    w.actions->deleteVisitor();
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Kein Besucher ausgewählt."));
    QCOMPARE(f.state.visitors.size(), 1);
    // The label "Dateiname " runs the same command.
    w.statusBar()->clearMessage();
    // A click on the label reaches the same check and gives the same message.
    QTest::mouseClick(control<QLabel>(&w, "fileNameLabel"), Qt::LeftButton);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Kein Besucher ausgewählt."));
}

// The label "Dateiname " deletes on a click only: a press and a release on
// the label, not a release of a press that began elsewhere or one dragged off.
void TstFormMain::fileNameLabelDeletesOnClickOnly()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    QLabel *label = control<QLabel>(&w, "fileNameLabel");
    const QPoint inside = label->rect().center();
    // A release with no press before it must not delete.
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, inside);
    // The list is filtered for "löschen" because it also holds the question asked when the visitor
    // was added.
    QVERIFY(f.dialogs.questions.filter(QStringLiteral("löschen")).isEmpty());
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, inside);
    // A press on the label released 30 pixels beyond its right edge is a drag off the label and
    // must not delete either.
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(label->width() + 30, inside.y()));
    QVERIFY(f.dialogs.questions.filter(QStringLiteral("löschen")).isEmpty());
    QCOMPARE(f.state.visitors.size(), 2);

    f.dialogs.confirmAnswer = true;
    // A full click on the label asks the question and, with yes, deletes the one visitor.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Besucher löschen ?"));
    QCOMPARE(f.state.visitors.size(), 1);
}

void TstFormMain::editsReachOnlyExistingVisitors()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // While entry 0 is current, edits to the name and place fields are not stored.
    control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Niemand"));
    control<QLineEdit>(&w, "placeEdit")->setText(QStringLiteral("Nirgends"));
    QVERIFY(f.state.visitors[0].name.isEmpty());
    QVERIFY(f.state.visitors[0].place.isEmpty());
    f.newVisitor(QStringLiteral("Probe"));
    // Once a visitor exists, each field edit reaches it at once, without Return.
    control<QLineEdit>(&w, "remarkEdit")->setText(QStringLiteral("Tel. 1"));
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Probe"));
    QCOMPARE(f.state.visitors[1].remark, QStringLiteral("Tel. 1"));
    // Typing a ';' into name or place is refused; the remark keeps it.
    control<QLineEdit>(&w, "nameEdit")->setFocus();
    // end(false) puts the cursor after the text without selecting it, so the typed characters are
    // appended.
    control<QLineEdit>(&w, "nameEdit")->end(false);
    QTest::keyClicks(control<QLineEdit>(&w, "nameEdit"), QStringLiteral(";x"));
    // The ';' is dropped and the 'x' is kept, which gives "Probex".
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Probex"));
    control<QLineEdit>(&w, "remarkEdit")->setFocus();
    QTest::keyClicks(control<QLineEdit>(&w, "remarkEdit"), QStringLiteral(";2"));
    QCOMPARE(f.state.visitors[1].remark, QStringLiteral("Tel. 1;2"));
}

void TstFormMain::newVisitorNeverSharesNumber()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.newVisitor(QStringLiteral("C"));
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    // After A is deleted the list holds index 0, B (Id 2) and C (Id 3).
    w.actions->deleteVisitor(); // A goes; B (Id 2) and C (Id 3) stay at 1 and 2
    f.newVisitor(QStringLiteral("D"));
    QCOMPARE(f.state.visitors.size(), 4);
    // Taking the new index as the Id would give 3 and clash with C, so the new visitor gets 4, one
    // past the highest Id in use.
    QCOMPARE(f.state.visitors[3].id, 4); // index 3 is taken by C
    f.newVisitor(QStringLiteral("E"));
    QCOMPARE(f.state.visitors[4].id, 5);
}

void TstFormMain::statusTexts()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.move(f.seatPoint(1));
    // For a free seat the visitor part stays empty (two spaces) and the text ends with "Frei". A
    // booked seat shows "Gast" and the name there, with no "Frei".
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 1 Reihe 1 Platz 1  Preis 20,00€ Frei"));
    f.newVisitor(QStringLiteral("Probe"));
    f.setUp([&](BookingState &s) { s.seats[1].visitorId = 1; });
    f.move(f.seatPoint(1));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 1 Reihe 1 Platz 1 Gast Probe Preis 20,00€"));
    // A seat the variant does not offer shows number 0.
    control<QComboBox>(&w, "variantBox")->setCurrentIndex(hall::BenchesOnly);
    f.setUp([&](BookingState &s) { s.seats[9].price = 8.5f; });
    f.move(f.seatPoint(9));
    // The price is padded to a fixed width, so 8.5 appears as " 8,50". A seat the layout leaves
    // out shows place 0.
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 9 Reihe 2 Platz 0  Preis  8,50€ Frei"));
}

void TstFormMain::reserveFreeAndMove()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Bernd"));
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);

    // No mode: only the status line changes.
    f.clickSeat(10);
    QCOMPARE(f.state.seats[10].visitorId, 0);
    QVERIFY(w.statusBar()->currentMessage().startsWith(QStringLiteral("Sitz 10 ")));

    QTest::mouseClick(control<QPushButton>(&w, "reserveButton"), Qt::LeftButton);
    QVERIFY(control<QPushButton>(&w, "reserveButton")->isChecked());
    f.clickSeat(10);
    f.clickSeat(11);
    // In reserve mode both clicks book the seats to the current visitor, Anna with Id 1.
    QCOMPARE(f.state.seats[10].visitorId, 1);
    QCOMPARE(f.state.seats[11].visitorId, 1);
    // The booked seat turns blue on the plan while its visitor is current,
    // and red once another visitor is.
    const QRectF box = plangeo::seatBox(f.state.seats[10]);
    // The lambda reads the plan image on every call, so later checks see the colours after each
    // redraw.
    const auto seatTint = [&] { return w.plan->planImage().pixel(int(box.left() + 4), int(box.top() + 4)); };
    QVERIFY(qBlue(seatTint()) > qRed(seatTint()) + 60);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 11 Reihe 2 Platz 3 Gast Anna Preis 20,00€"));

    // Another visitor cannot take a booked seat in reserve mode alone.
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(2);
    QVERIFY(qRed(seatTint()) > qGreen(seatTint()) + 60 && qRed(seatTint()) > qBlue(seatTint()) + 60);
    // Reserve mode alone refuses a seat that someone else has booked: the seat stays with Anna,
    // and the status line still names her.
    f.clickSeat(10);
    QCOMPARE(f.state.seats[10].visitorId, 1);
    QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("Gast Anna")));

    // Free and reserve together move the seat to the current visitor.
    control<QPushButton>(&w, "freeButton")->click();
    f.clickSeat(10);
    QCOMPARE(f.state.seats[10].visitorId, 2);

    // Free alone frees whoever had it.
    control<QPushButton>(&w, "reserveButton")->click();
    QVERIFY(!control<QPushButton>(&w, "reserveButton")->isChecked());
    f.clickSeat(11);
    QCOMPARE(f.state.seats[11].visitorId, 0);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 11 Reihe 2 Platz 3  Preis 20,00€ Frei"));
}

void TstFormMain::reserveWithoutVisitorKeepsSeatFree()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // Reserve mode with entry 0 current books nothing; the seat stays free.
    control<QPushButton>(&w, "reserveButton")->click();
    f.clickSeat(1);
    QCOMPARE(f.state.seats[1].visitorId, 0);
}

void TstFormMain::leftClickSelectsSeatsVisitor()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.newVisitor(QStringLiteral("C"));
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    w.actions->deleteVisitor(); // B (Id 2) at index 1, C (Id 3) at index 2
    // Seat 30 belongs to C, whose Id is 3 but whose index is 2 after the deletion.
    f.setUp([&](BookingState &s) { s.seats[30].visitorId = 3; });
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    w.tabs->setCurrentIndex(0);
    // A left click finds the seat's owner by Id and selects it by index, so the box shows 2 and
    // not 3. It also switches to the visitor tab and lists C's seats.
    f.clickSeat(30, Qt::LeftButton);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 2);
    QCOMPARE(f.state.currentIndex, 2);
    QCOMPARE(w.tabs->currentIndex(), 1);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("C"));
    // The seat list row gives row 3, place 10, category 1 and price 20,00.
    QVERIFY(control<QPlainTextEdit>(&w, "seatListView")->toPlainText().contains(QStringLiteral(" 3     10       1       20,00")));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 30 Reihe 3 Platz 10 Gast C Preis 20,00€"));
}

void TstFormMain::middleClickOnlyShows()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.setUp([&](BookingState &s) { s.seats[1].visitorId = 1; });
    // A middle click shows the owner in the status line but leaves B, at index 2, as the current
    // visitor.
    f.clickSeat(1, Qt::MiddleButton);
    QCOMPARE(f.state.currentIndex, 2);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitz 1 Reihe 1 Platz 1 Gast A Preis 20,00€"));
}

void TstFormMain::showingVisitorKeepsSeatPrices()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.setUp([&](BookingState &s) { s.seats[4].price = 35.0f; });
    // Switching visitors away and back must not reset a seat's own price to its category price.
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(2);
    QCOMPARE(f.state.seats[4].price, 35.0f);
    // The number shown is the visitor's own, also above 100.
    f.setUp([&](BookingState &s) { s.visitors[2].id = 150; });
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(2);
    QCOMPARE(control<WholeNumberBox>(&w, "idBox")->value(), 150);
    QCOMPARE(f.state.seats[4].price, 35.0f);
    // A category price reaches a seat of its own price only when agreed.
    f.dialogs.confirmAnswer = false;
    control<PriceBox>(&w, "categoryPriceBox1")->setValue(30);
    QCOMPARE(f.state.seats[4].price, 35.0f);
    f.dialogs.confirmAnswer = true;
    control<PriceBox>(&w, "categoryPriceBox1")->setValue(31);
    QCOMPARE(f.state.seats[4].price, 31.0f);
}

void TstFormMain::pricePanel()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Checking the seat price mode shows the panel and a hint on how to pick a seat.
    control<QPushButton>(&w, "seatPriceButton")->click();
    QVERIFY(control<QFrame>(&w, "pricePanel")->isVisible());
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Platz mit rechter Maustaste auswählen und ändern."));

    // Picking seat 5 binds the panel to that seat, loads its price and gives the price box the
    // focus, ready for typing.
    f.clickSeat(5);
    QCOMPARE(f.form->plan->priceEditSeat(), 5);
    QCOMPARE(control<PriceBox>(&w, "seatPriceBox")->value(), 20.0);
    QVERIFY(control<PriceBox>(&w, "seatPriceBox")->hasFocus());
    QTest::keyClick(control<PriceBox>(&w, "seatPriceBox"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control<PriceBox>(&w, "seatPriceBox"), QStringLiteral("35"));
    f.move(f.seatPoint(6)); // passing over another seat does not redirect the price
    // Moving the focus away commits the typed price to seat 5, the bound seat, then hides the
    // panel and clears the binding to 0. Seat 6 was only hovered and keeps 20.
    control<QComboBox>(&w, "variantBox")->setFocus();
    QCOMPARE(f.state.seats[5].price, 35.0f);
    QCOMPARE(f.state.seats[6].price, 20.0f);
    QVERIFY(!control<QFrame>(&w, "pricePanel")->isVisible());
    QCOMPARE(f.form->plan->priceEditSeat(), 0);

    // The mode is still on, so picking seat 7 opens the panel again.
    f.clickSeat(7);
    QTest::keyClick(control<PriceBox>(&w, "seatPriceBox"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(control<PriceBox>(&w, "seatPriceBox"), QStringLiteral("1500"));
    control<QComboBox>(&w, "variantBox")->setFocus();
    // 1500 is clamped to the box maximum of 1000, and the status line reports that maximum.
    QCOMPARE(f.state.seats[7].price, 1000.0f);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Höchstpreis 1000,00 €"));

    // Another category's price leaves the hand-made price alone; its own
    // category's reaches it when the operator agrees.
    control<PriceBox>(&w, "categoryPriceBox3")->setValue(21);
    QCOMPARE(f.state.seats[5].price, 35.0f);
    f.dialogs.confirmAnswer = true;
    control<PriceBox>(&w, "categoryPriceBox1")->setValue(21);
    QCOMPARE(f.state.seats[5].price, 21.0f);

    // Releasing the mode hides the panel.
    control<QPushButton>(&w, "seatPriceButton")->click();
    QVERIFY(!control<QFrame>(&w, "pricePanel")->isVisible());
}

void TstFormMain::pricePanelKeepsCents()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.setUp([&](BookingState &s) { s.seats[8].price = 12.5f; });
    f.setUp([&](BookingState &s) { s.seats[9].price = 13.5f; });
    control<QPushButton>(&w, "seatPriceButton")->click();
    f.clickSeat(8);
    // A stored 12.5 is shown with two decimals, as "12,50".
    QCOMPARE(control<PriceBox>(&w, "seatPriceBox")->text(), QStringLiteral("12,50")); // euro and cent
    // Leaving without an edit commits the shown value, and the seat keeps exactly 12.5, with its
    // cents.
    control<QComboBox>(&w, "variantBox")->setFocus();
    QCOMPARE(f.state.seats[8].price, 12.5f);
    f.clickSeat(9);
    QCOMPARE(control<PriceBox>(&w, "seatPriceBox")->value(), 13.5);
    QTest::keyClick(control<PriceBox>(&w, "seatPriceBox"), Qt::Key_A, Qt::ControlModifier);
    // Typed with a point; the box reads it as 7.25 and stores it unchanged.
    QTest::keyClicks(control<PriceBox>(&w, "seatPriceBox"), QStringLiteral("7.25"));
    control<QComboBox>(&w, "variantBox")->setFocus();
    QCOMPARE(f.state.seats[9].price, 7.25f);
}

void TstFormMain::modeButtonsSwitchToPlan()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.tabs->setCurrentIndex(1);
    // Checking reserve switches to the plan tab and shows the reservation hint.
    control<QPushButton>(&w, "reserveButton")->click();
    QCOMPARE(w.tabs->currentIndex(), 0);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Sitzplätze mit rechter Maustaste auswählen."));
    w.tabs->setCurrentIndex(1);
    // Unchecking it stays on the current tab and changes nothing.
    control<QPushButton>(&w, "reserveButton")->click(); // released: nothing
    QCOMPARE(w.tabs->currentIndex(), 1);
    // The free button switches to the plan tab in the same way, with its own hint.
    control<QPushButton>(&w, "freeButton")->click();
    QCOMPARE(w.tabs->currentIndex(), 0);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Freizugebende Plätze mit rechter Maustaste auswählen."));
}

void TstFormMain::closingWithOpenPricePanelRunsNoHandler()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    control<QPushButton>(&w, "seatPriceButton")->click();
    // Picking seat 9 in price mode puts the focus into the price box, so the focus-out during
    // destruction below is certain to happen.
    f.clickSeat(9);
    QVERIFY(control<PriceBox>(&w, "seatPriceBox")->hasFocus());
    QTest::keyClicks(control<PriceBox>(&w, "seatPriceBox"), QStringLiteral("7"));
    f.form.reset(); // the price box loses its focus while the window is destroyed
    // No handler took the typed price on the way out.
    QCOMPARE(f.state.seats[9].price, 20.0f);
}

void TstFormMain::leftClickAfterDeletionSelectsSeatsVisitor()
{
    FormFixture f;
    TFormMain &w = *f.form;
    for (const char *name : {"A", "B", "C", "D"})
        f.newVisitor(QString::fromLatin1(name));
    // A to D sit at indices 1 to 4. C, at index 3 with Id 3, books seat 20 while reserve mode is
    // on, and the mode is switched off again.
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(3);
    control<QPushButton>(&w, "reserveButton")->click();
    f.clickSeat(20); // seat 20 for C
    control<QPushButton>(&w, "reserveButton")->click();
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(2);
    f.dialogs.confirmAnswer = true;
    w.actions->deleteVisitor(); // B goes, C moves to index 2, D is current
    // After B is deleted, C moves to index 2 and D, now at index 3, is current.
    QCOMPARE(f.state.currentIndex, 3);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 3);
    // Taking the seat's Id 3 as an index would select D. The left click must find C by Id and
    // select index 2.
    f.clickSeat(20, Qt::LeftButton);
    QCOMPARE(f.state.currentIndex, 2);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("C"));
}

void TstFormMain::qtDialogsSpeakGerman()
{
    // Installs Qt's German translations into the running application; the call reports whether
    // that worked.
    QVERIFY(installGermanQtTranslation(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Neuer Besucher ?"),
                    QMessageBox::Yes | QMessageBox::No);
    // Button texts can carry '&' mnemonic markers, so those are removed before comparing.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Nein"));
}

// Generates main(), which creates the application object and runs every private slot of
// TstFormMain, including builtInFloorPlan, which is defined below the macro.
QTEST_MAIN(TstFormMain)
// The floor plan built into the program (one bit a pixel, on white paper):
// its size, the white strips at the sides, the white nave and the black
// outer walls.
void TstFormMain::builtInFloorPlan()
{
    // The resource's raw bytes are decoded by floorplanbits::read; the image must come out at the
    // stated size.
    QImage plan = floorplanbits::read(QResource(QStringLiteral(":/floorplan.pbm")).uncompressedData());
    QCOMPARE(plan.size(), QSize(794, 1123));
    // After converting to ARGB32, pixel() returns full opaque ARGB values, so white and black can
    // be compared as 0xFFFFFFFF and 0xFF000000.
    plan.convertTo(QImage::Format_ARGB32);
    QCOMPARE(plan.pixel(10, 600), 0xFFFFFFFFu);
    QCOMPARE(plan.pixel(780, 600), 0xFFFFFFFFu);
    QCOMPARE(plan.pixel(400, 700), 0xFFFFFFFFu);
    QCOMPARE(plan.pixel(46, 700), 0xFF000000u);
    QCOMPARE(plan.pixel(748, 700), 0xFF000000u);
}

#include "tst_formmain.moc"
