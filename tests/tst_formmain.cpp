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
#include <QTabWidget>

namespace {

void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Return);
}

} // namespace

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
    void hitTestMatchesDrawnSquares();

    void newVisitorYesAndNo();
    void spinBoxSelectsAndNests();
    void deleteInTheMiddleAndLast();
    void deleteWithoutVisitorDeclines();
    void editsReachOnlyExistingVisitors();
    void newVisitorNeverSharesNumber();
    void statusTexts();
    void reserveFreeAndMove();
    void reserveWithoutVisitorKeepsSeatFree();
    void leftClickSelectsSeatsVisitor();
    void middleClickOnlyShows();
    void showingVisitorKeepsSeatPrices();
    void pricePanel();
    void pricePanelRoundsFractions();
    void modeButtonsSwitchToPlan();
    void closingWithOpenPricePanelRunsNoHandler();
    void leftClickAfterDeletionSelectsSeatsVisitor();
    void qtDialogsSpeakGerman();
};

void TstFormMain::startupState()
{
    FormFixture f;
    TFormMain &w = *f.form;
    QCOMPARE(w.windowTitle(), QStringLiteral("Platzverwaltung Auenkapelle "));
    QCOMPARE(w.TabControl1->currentIndex(), 0);
    QVERIFY(w.LabelStatus->text().isEmpty());
    QCOMPARE(f.state.Seats.size(), 181);
    QCOMPARE(f.state.Persons.size(), 1);
    QCOMPARE(f.state.CurrentGuest, 0);
    for (int i = 1; i <= 180; ++i)
        QCOMPARE(f.state.Seats[i].Preis, 20.0f);
    QVERIFY(w.EditName->text().isEmpty());
    QVERIFY(w.MemoKarten->toPlainText().isEmpty());
    QCOMPARE(w.Edit1->text(), QStringLiteral("Beispieldaten.csv"));
    QCOMPARE(w.ComboBoxStuehle->currentText(), QStringLiteral("Max. Bestuhlung"));
    QCOMPARE(w.SpinBox1->maximum(), 200);
    QCOMPARE(w.NumberBoxPreis->maximum(), 1000);
    QVERIFY(!w.PanelPreis->isVisible());
    QCOMPARE(w.ButtonReservPlatz->text(), QStringLiteral("Platz resevieren"));
    QCOMPARE(w.ButtonReservPlatz->toolTip(), QStringLiteral("Plaätze reservieren"));
    QVERIFY(w.ButtonReservPlatz->isCheckable());
    QCOMPARE(w.StringGrid1->rowCount(), 100);

    // Every seat is drawn green on the plan.
    const QImage &plan = w.planImage();
    for (int i = 1; i <= 180; ++i) {
        const QRectF box = plangeo::seatBox(f.state.Seats[i]);
        const QRgb c = plan.pixel(int(box.left() + 4), int(box.top() + 4));
        QVERIFY2(qGreen(c) > qRed(c) + 40, qPrintable(QString::number(i)));
    }
}

void TstFormMain::tabChangesClearStatus()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.LabelStatus->setText(QStringLiteral("x"));
    w.TabControl1->setCurrentIndex(0); // already active: nothing runs
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("x"));
    w.TabControl1->setCurrentIndex(1);
    QVERIFY(w.LabelStatus->text().isEmpty());
    QCOMPARE(f.state.Persons.size(), 1);
}

void TstFormMain::variantChangeRenumbersAndRedraws()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.ComboBoxStuehle->setCurrentIndex(hall::NurBaenke);
    QCOMPARE(f.state.Seats[9].PlatzNr, 0);  // row 2's first chair
    QCOMPARE(f.state.Seats[10].PlatzNr, 1);
    QCOMPARE(w.Memo1->toPlainText().split(u'\n').value(0), QStringLiteral(" 15 Reihen 112 Plätze insgesamt"));
    // The chair is now tinted with white only and turns pale.
    for (int i = 0; i < 6; ++i)
        w.DrawAllSeats();
    const QRectF box = plangeo::seatBox(f.state.Seats[9]);
    const QRgb c = w.planImage().pixel(int(box.left() + 4), int(box.top() + 4));
    QVERIFY(qRed(c) > 230 && qGreen(c) > 230);
    w.ComboBoxStuehle->setCurrentIndex(hall::MaxBestuhlung);
    QCOMPARE(f.state.Seats[9].PlatzNr, 1);
}

void TstFormMain::categoryBoxes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("price");
    QTest::newRow("plain") << "15" << 15.0f;
    QTest::newRow("comma dropped") << "1,5" << 15.0f;
    QTest::newRow("above range") << "150" << 100.0f;
    QTest::newRow("zero") << "0" << 0.0f;
}

void TstFormMain::categoryBoxes()
{
    QFETCH(QString, typed);
    QFETCH(float, price);
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.TabControl1->setCurrentIndex(1);
    f.state.Seats[3].Preis = 35.0f; // priced by hand
    typeInto(w.Ticketpreis2, typed);
    QCOMPARE(w.Ticketpreis2->value(), int(price));
    for (int i = 1; i <= 180; ++i) {
        const int r = f.state.Seats[i].Reihe;
        QCOMPARE(f.state.Seats[i].Preis, r >= 6 && r <= 10 ? price : 20.0f);
    }
}

void TstFormMain::hitTestMatchesDrawnSquares()
{
    FormFixture f;
    TFormMain &w = *f.form;
    const double eps = 0.02; // fraction of a seat
    for (int i = 1; i <= 180; ++i) {
        const QPointF points[] = {f.seatPoint(i), f.seatPoint(i, eps, eps), f.seatPoint(i, 1 - eps, eps),
                                  f.seatPoint(i, eps, 1 - eps), f.seatPoint(i, 1 - eps, 1 - eps)};
        for (const QPointF &p : points) {
            f.move(p);
            QCOMPARE(f.state.SelectedSeat, i);
            QVERIFY(w.LabelStatus->text().startsWith(QStringLiteral("Sitz %1 ").arg(i)));
        }
        // Just outside: no seat, or the neighbour whose square is really there.
        const QPointF outside[] = {f.seatPoint(i, -eps, 0.5), f.seatPoint(i, 1 + eps, 0.5),
                                   f.seatPoint(i, 0.5, -eps), f.seatPoint(i, 0.5, 1 + eps)};
        for (const QPointF &p : outside) {
            f.move(p);
            const int hit = f.state.SelectedSeat;
            QVERIFY(hit != i);
            if (hit > 0) {
                const QPointF layout = plangeo::controlToLayout(p, QSizeF(w.Image1->size()));
                const TPlatz &n = f.state.Seats[hit];
                QVERIFY(layout.x() > n.x0 && layout.x() < n.x0 + 15.5 && layout.y() > n.y0
                        && layout.y() < n.y0 + 15.5);
            }
        }
    }
    // Outside the hall the status line keeps its text.
    w.LabelStatus->setText(QStringLiteral("kept"));
    f.move(QPointF(2, 2));
    QCOMPARE(f.state.SelectedSeat, -1);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("kept"));
}

void TstFormMain::newVisitorYesAndNo()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.dialogs.confirmAnswer = true;
    w.ButtonNeuGastClick();
    QCOMPARE(f.dialogs.questions.value(0), QStringLiteral("Neuer Besucher ?"));
    QCOMPARE(f.state.Persons.size(), 2);
    QCOMPARE(f.state.Persons[1].Id, 1);
    QCOMPARE(f.state.CurrentGuest, 1);
    QCOMPARE(w.SpinBox1->value(), 1);
    QCOMPARE(w.SpinBox1->minimum(), 1);
    QCOMPARE(w.SpinBox1->maximum(), 1);
    QCOMPARE(w.MemoKarten->toPlainText(), QStringLiteral("Reihe Platz Kategorie  Preis €"));
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Zu reservierende Plätze mit rechter Maustaste auswählen."));
    QCOMPARE(w.TabControl1->currentIndex(), 1);

    f.dialogs.confirmAnswer = false;
    w.LabelStatus->clear();
    w.ButtonNeuGastClick();
    QCOMPARE(f.state.Persons.size(), 2);
    QCOMPARE(f.state.CurrentGuest, w.SpinBox1->value());
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Zu reservierende Plätze mit rechter Maustaste auswählen."));
}

void TstFormMain::spinBoxSelectsAndNests()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Bernd"));
    f.newVisitor(QStringLiteral("Carla"));
    QCOMPARE(w.SpinBox1->maximum(), 3);
    w.SpinBox1->setValue(1);
    QCOMPARE(f.state.CurrentGuest, 1);
    QCOMPARE(w.EditName->text(), QStringLiteral("Anna"));
    QCOMPARE(w.NumberBoxPerson->value(), 1);
    // The spin box never leaves the register's range.
    w.SpinBox1->setValue(250);
    QCOMPARE(w.SpinBox1->value(), 3);
    QCOMPARE(w.EditName->text(), QStringLiteral("Carla"));
    w.SpinBox1->setValue(0);
    QCOMPARE(w.SpinBox1->value(), 1);
    QCOMPARE(f.state.CurrentGuest, 1);
}

void TstFormMain::deleteInTheMiddleAndLast()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.newVisitor(QStringLiteral("C"));
    f.state.Seats[5].GastNr = 2;
    f.state.Seats[6].GastNr = 2;
    f.state.Seats[6].Preis = 12.5f;
    f.state.Seats[7].GastNr = 3;
    w.SpinBox1->setValue(2);
    f.dialogs.confirmAnswer = false;
    w.ButonDelGastClick();
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Besucher löschen ?"));
    QCOMPARE(f.state.Persons.size(), 4);

    f.dialogs.confirmAnswer = true;
    w.ButonDelGastClick();
    QCOMPARE(f.state.Persons.size(), 3);
    QCOMPARE(f.state.Persons[1].Id, 1);
    QCOMPARE(f.state.Persons[2].Id, 3);
    QCOMPARE(f.state.Seats[5].GastNr, 0);
    QCOMPARE(f.state.Seats[6].GastNr, 0);
    QCOMPARE(f.state.Seats[6].Preis, 12.5f); // prices stay
    QCOMPARE(f.state.Seats[7].GastNr, 3);
    QCOMPARE(f.state.CurrentGuest, 2);
    QCOMPARE(w.EditName->text(), QStringLiteral("C"));
    QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("  2 Besucher   1 Plätze belegt")));

    // Deleting the rest: nothing shown belongs to a deleted visitor.
    w.ButonDelGastClick();
    w.ButonDelGastClick();
    QCOMPARE(f.state.Persons.size(), 1);
    QCOMPARE(f.state.CurrentGuest, 0);
    QVERIFY(w.EditName->text().isEmpty());
    QVERIFY(w.MemoKarten->toPlainText().isEmpty());
    w.EditName->setText(QStringLiteral("typed afterwards"));
    QVERIFY(f.state.Persons[0].Name.isEmpty());
}

void TstFormMain::deleteWithoutVisitorDeclines()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.ButonDelGastClick();
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Kein Besucher ausgewählt."));
    QCOMPARE(f.state.Persons.size(), 1);
    // The label "Dateiname " runs the same command.
    w.LabelStatus->clear();
    QTest::mouseClick(w.Label4, Qt::LeftButton);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Kein Besucher ausgewählt."));
}

void TstFormMain::editsReachOnlyExistingVisitors()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.EditName->setText(QStringLiteral("Niemand"));
    w.EditOrt->setText(QStringLiteral("Nirgends"));
    QVERIFY(f.state.Persons[0].Name.isEmpty());
    QVERIFY(f.state.Persons[0].Ort.isEmpty());
    f.newVisitor(QStringLiteral("Probe"));
    w.EditBem->setText(QStringLiteral("Tel. 1"));
    QCOMPARE(f.state.Persons[1].Name, QStringLiteral("Probe"));
    QCOMPARE(f.state.Persons[1].Bem, QStringLiteral("Tel. 1"));
    // Typing a ';' into name or place is refused; the remark keeps it.
    w.EditName->setFocus();
    w.EditName->end(false);
    QTest::keyClicks(w.EditName, QStringLiteral(";x"));
    QCOMPARE(f.state.Persons[1].Name, QStringLiteral("Probex"));
    w.EditBem->setFocus();
    QTest::keyClicks(w.EditBem, QStringLiteral(";2"));
    QCOMPARE(f.state.Persons[1].Bem, QStringLiteral("Tel. 1;2"));
}

void TstFormMain::newVisitorNeverSharesNumber()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.newVisitor(QStringLiteral("C"));
    w.SpinBox1->setValue(1);
    w.ButonDelGastClick(); // A goes; B (Id 2) and C (Id 3) stay at 1 and 2
    f.newVisitor(QStringLiteral("D"));
    QCOMPARE(f.state.Persons.size(), 4);
    QCOMPARE(f.state.Persons[3].Id, 4); // index 3 is taken by C
    f.newVisitor(QStringLiteral("E"));
    QCOMPARE(f.state.Persons[4].Id, 5);
}

void TstFormMain::statusTexts()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.move(f.seatPoint(1));
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 1 Reihe 1 Platz 1  Preis 20,00€ Frei"));
    f.newVisitor(QStringLiteral("Probe"));
    f.state.Seats[1].GastNr = 1;
    f.move(f.seatPoint(1));
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 1 Reihe 1 Platz 1 Gast Probe Preis 20,00€"));
    // A seat the variant does not offer shows number 0.
    w.ComboBoxStuehle->setCurrentIndex(hall::NurBaenke);
    f.state.Seats[9].Preis = 8.5f;
    f.move(f.seatPoint(9));
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 9 Reihe 2 Platz 0  Preis  8,50€ Frei"));
}

void TstFormMain::reserveFreeAndMove()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Bernd"));
    w.SpinBox1->setValue(1);

    // No mode: only the status line changes.
    f.clickSeat(10);
    QCOMPARE(f.state.Seats[10].GastNr, 0);
    QVERIFY(w.LabelStatus->text().startsWith(QStringLiteral("Sitz 10 ")));

    QTest::mouseClick(w.ButtonReservPlatz, Qt::LeftButton);
    QVERIFY(w.ButtonReservPlatz->isChecked());
    f.clickSeat(10);
    f.clickSeat(11);
    QCOMPARE(f.state.Seats[10].GastNr, 1);
    QCOMPARE(f.state.Seats[11].GastNr, 1);
    // The booked seat turns red on the plan.
    const QRectF box = plangeo::seatBox(f.state.Seats[10]);
    const QRgb c = w.planImage().pixel(int(box.left() + 4), int(box.top() + 4));
    QVERIFY(qRed(c) > qGreen(c) + 60);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 11 Reihe 2 Platz 3 Gast Anna Preis 20,00€"));

    // Another visitor cannot take a booked seat in reserve mode alone.
    w.SpinBox1->setValue(2);
    f.clickSeat(10);
    QCOMPARE(f.state.Seats[10].GastNr, 1);
    QVERIFY(w.LabelStatus->text().contains(QStringLiteral("Gast Anna")));

    // Free and reserve together move the seat to the current visitor.
    w.ButtonFreiPlatz->click();
    f.clickSeat(10);
    QCOMPARE(f.state.Seats[10].GastNr, 2);

    // Free alone frees whoever had it.
    w.ButtonReservPlatz->click();
    QVERIFY(!w.ButtonReservPlatz->isChecked());
    f.clickSeat(11);
    QCOMPARE(f.state.Seats[11].GastNr, 0);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 11 Reihe 2 Platz 3  Preis 20,00€ Frei"));
}

void TstFormMain::reserveWithoutVisitorKeepsSeatFree()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.ButtonReservPlatz->click();
    f.clickSeat(1);
    QCOMPARE(f.state.Seats[1].GastNr, 0);
}

void TstFormMain::leftClickSelectsSeatsVisitor()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.newVisitor(QStringLiteral("C"));
    w.SpinBox1->setValue(1);
    w.ButonDelGastClick(); // B (Id 2) at index 1, C (Id 3) at index 2
    f.state.Seats[30].GastNr = 3;
    w.SpinBox1->setValue(1);
    w.TabControl1->setCurrentIndex(0);
    f.clickSeat(30, Qt::LeftButton);
    QCOMPARE(w.SpinBox1->value(), 2);
    QCOMPARE(f.state.CurrentGuest, 2);
    QCOMPARE(w.TabControl1->currentIndex(), 1);
    QCOMPARE(w.EditName->text(), QStringLiteral("C"));
    QVERIFY(w.MemoKarten->toPlainText().contains(QStringLiteral(" 3     10       1       20,00")));
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 30 Reihe 3 Platz 10 Gast C Preis 20,00€"));
}

void TstFormMain::middleClickOnlyShows()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.state.Seats[1].GastNr = 1;
    f.clickSeat(1, Qt::MiddleButton);
    QCOMPARE(f.state.CurrentGuest, 2);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitz 1 Reihe 1 Platz 1 Gast A Preis 20,00€"));
}

void TstFormMain::showingVisitorKeepsSeatPrices()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("A"));
    f.newVisitor(QStringLiteral("B"));
    f.state.Seats[4].Preis = 35.0f;
    w.SpinBox1->setValue(1);
    w.SpinBox1->setValue(2);
    QCOMPARE(f.state.Seats[4].Preis, 35.0f);
    // The number shown is the visitor's own, also above 100.
    f.state.Persons[2].Id = 150;
    w.SpinBox1->setValue(1);
    w.SpinBox1->setValue(2);
    QCOMPARE(w.NumberBoxPerson->value(), 150);
    QCOMPARE(f.state.Seats[4].Preis, 35.0f);
    // A category price change still sets every seat back.
    w.TicketPreis1->setValue(30);
    QCOMPARE(f.state.Seats[4].Preis, 30.0f);
}

void TstFormMain::pricePanel()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ButtonPlatzPreis->click();
    QVERIFY(w.PanelPreis->isVisible());
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Platz mit rechter Maustaste auswählen und ändern."));

    f.clickSeat(5);
    QCOMPARE(f.state.PriceEditSeat, 5);
    QCOMPARE(w.NumberBoxPreis->value(), 20);
    QVERIFY(w.NumberBoxPreis->hasFocus());
    QTest::keyClick(w.NumberBoxPreis, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.NumberBoxPreis, QStringLiteral("35"));
    f.move(f.seatPoint(6)); // passing over another seat does not redirect the price
    w.ComboBoxStuehle->setFocus();
    QCOMPARE(f.state.Seats[5].Preis, 35.0f);
    QCOMPARE(f.state.Seats[6].Preis, 20.0f);
    QVERIFY(!w.PanelPreis->isVisible());
    QCOMPARE(f.state.PriceEditSeat, 0);

    f.clickSeat(7);
    QTest::keyClick(w.NumberBoxPreis, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.NumberBoxPreis, QStringLiteral("1500"));
    w.ComboBoxStuehle->setFocus();
    QCOMPARE(f.state.Seats[7].Preis, 1000.0f);

    // Any category price change sets hand-made prices back.
    w.Ticketpreis3->setValue(21);
    QCOMPARE(f.state.Seats[5].Preis, 20.0f);

    // Releasing the mode hides the panel.
    w.ButtonPlatzPreis->click();
    QVERIFY(!w.PanelPreis->isVisible());
}

void TstFormMain::pricePanelRoundsFractions()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.state.Seats[8].Preis = 12.5f;
    f.state.Seats[9].Preis = 13.5f;
    w.ButtonPlatzPreis->click();
    f.clickSeat(8);
    QCOMPARE(w.NumberBoxPreis->value(), 12); // halves go to the even number
    w.ComboBoxStuehle->setFocus();
    QCOMPARE(f.state.Seats[8].Preis, 12.0f);
    f.clickSeat(9);
    QCOMPARE(w.NumberBoxPreis->value(), 14);
}

void TstFormMain::modeButtonsSwitchToPlan()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.TabControl1->setCurrentIndex(1);
    w.ButtonReservPlatz->click();
    QCOMPARE(w.TabControl1->currentIndex(), 0);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Sitzplätze mit rechter Maustaste auswählen."));
    w.TabControl1->setCurrentIndex(1);
    w.ButtonReservPlatz->click(); // released: nothing
    QCOMPARE(w.TabControl1->currentIndex(), 1);
    w.ButtonFreiPlatz->click();
    QCOMPARE(w.TabControl1->currentIndex(), 0);
    QCOMPARE(w.LabelStatus->text(), QStringLiteral("Freizugebende Plätze mit rechter Maustaste auswählen."));
}

void TstFormMain::closingWithOpenPricePanelRunsNoHandler()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ButtonPlatzPreis->click();
    f.clickSeat(9);
    QVERIFY(w.NumberBoxPreis->hasFocus());
    QTest::keyClicks(w.NumberBoxPreis, QStringLiteral("7"));
    f.form.reset(); // the price box loses its focus while the window is destroyed
    QCOMPARE(f.state.PriceEditSeat, 9);
    QCOMPARE(f.state.Seats[9].Preis, 20.0f);
}

void TstFormMain::leftClickAfterDeletionSelectsSeatsVisitor()
{
    FormFixture f;
    TFormMain &w = *f.form;
    for (const char *name : {"A", "B", "C", "D"})
        f.newVisitor(QString::fromLatin1(name));
    w.SpinBox1->setValue(3);
    w.ButtonReservPlatz->click();
    f.clickSeat(20); // seat 20 for C
    w.ButtonReservPlatz->click();
    w.SpinBox1->setValue(2);
    f.dialogs.confirmAnswer = true;
    w.ButonDelGastClick(); // B goes, C moves to index 2, D is current
    QCOMPARE(f.state.CurrentGuest, 3);
    QCOMPARE(w.SpinBox1->value(), 3);
    f.clickSeat(20, Qt::LeftButton);
    QCOMPARE(f.state.CurrentGuest, 2);
    QCOMPARE(w.EditName->text(), QStringLiteral("C"));
}

void TstFormMain::qtDialogsSpeakGerman()
{
    QVERIFY(installGermanQtTranslation(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Neuer Besucher ?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Nein"));
}

QTEST_MAIN(TstFormMain)
// The floor plan built into the program: its size, the transparent strips
// at the sides, the white nave and the black outer walls.
void TstFormMain::builtInFloorPlan()
{
    QImage plan(QStringLiteral(":/floorplan.png"));
    QCOMPARE(plan.size(), QSize(794, 1123));
    plan.convertTo(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(plan.pixel(10, 600)), 0);
    QCOMPARE(qAlpha(plan.pixel(780, 600)), 0);
    QCOMPARE(plan.pixel(400, 700), 0xFFFFFFFFu);
    QCOMPARE(plan.pixel(46, 700), 0xFF000000u);
    QCOMPARE(plan.pixel(748, 700), 0xFF000000u);
}

#include "tst_formmain.moc"
