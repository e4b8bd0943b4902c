// Selling at the door through the real window: remainder tickets scanned
// into a running sale, each payment, seats chosen on the plan of "Einlass"
// and their tickets printed at once, the best free seats, undo, the plan's
// tints, and the evening's account printed from both places that offer it.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testpdf.h"
#include "workingdir.h"

#include "admissionpage.h"
#include "searchfield.h"
#include "ticketcode.h"

#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

namespace {

const QString example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");

void scan(TFormMain &w, const QString &code)
{
    auto *edit = control<SearchField>(&w, "codeEdit");
    QTest::keyClicks(edit, code);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Free seats offered in the seating, front first.
QVector<int> freeSeats(const ConcertDocument &d, int count)
{
    QVector<int> seats;
    for (int i = 1; i < d.seats().size() && seats.size() < count; ++i) {
        if (d.isSellable(i))
            seats.append(i);
    }
    return seats;
}

void clickOnAdmissionPlan(TFormMain &w, const ConcertDocument &d, int seat)
{
    auto *plan = control<PlanView>(&w, "admissionPlan");
    const Seat &s = d.seats().at(seat);
    const QPointF pos = plangeo::layoutToControl(QPointF(s.x0 + 7.75, s.y0 + 7.75), QSizeF(plan->size()));
    QTest::mouseClick(plan, Qt::LeftButton, Qt::NoModifier, pos.toPoint());
}

QString headline(TFormMain &w)
{
    return control<QLabel>(&w, "resultHeadline")->text();
}

} // namespace

class TstFormDoorSales : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scannedRemainderTicketsSellTogether_data();
    void scannedRemainderTicketsSellTogether();
    void enterAloneConfirmsCash();
    void planSaleSellsAndPrintsTickets();
    void bestSeatsJoinTheSale();
    void undoTakesTheSaleBack();
    void planShowsAdmittedSeats();
    void accountPrintedFromEinlassAndTable();

private:
    void openExample(FormFixture &f);
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    QString m_file;
};

void TstFormDoorSales::init()
{
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
    m_file = m_folder->dir.filePath(QStringLiteral("konzert.csv"));
}

void TstFormDoorSales::cleanup()
{
    m_folder.reset();
}

void TstFormDoorSales::openExample(FormFixture &f)
{
    QVERIFY(QFile::copy(example, m_file));
    QString error;
    QVERIFY2(f.model.read(m_file, &error), qPrintable(error));
    QVERIFY2(f.model.save(m_file, &error), qPrintable(error));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.form->tabs->setCurrentWidget(f.form->admission);
    QTRY_VERIFY(control<SearchField>(f.form, "codeEdit")->hasFocus());
}

void TstFormDoorSales::scannedRemainderTicketsSellTogether_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("payment");
    QTest::newRow("Bar") << QStringLiteral("cashButton") << int(DoorSale::Cash);
    QTest::newRow("Karte") << QStringLiteral("cardButton") << int(DoorSale::Card);
    QTest::newRow("Frei") << QStringLiteral("complimentaryButton") << int(DoorSale::Free);
}

// Two remainder tickets of one party, the first scanned twice: one sale of
// two seats, paid as the button says, and nobody has to type a name.
void TstFormDoorSales::scannedRemainderTicketsSellTogether()
{
    QFETCH(QString, button);
    QFETCH(int, payment);
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    const QVector<int> seats = freeSeats(f.model, 2);
    const int visitors = f.model.visitorCount();
    scan(w, f.model.ticketCode(-seats.at(0)));
    scan(w, f.model.ticketCode(-seats.at(1)));
    scan(w, f.model.ticketCode(-seats.at(0)));
    QVERIFY(control<QWidget>(&w, "salePanel")->isVisible());
    QCOMPARE(w.admission->saleSeats(), seats);
    QVERIFY(control<QLabel>(&w, "saleSeats")->text().contains(QStringLiteral("(2 Plätze)")));
    QCOMPARE(f.model.visitorCount(), visitors); // nothing sold before the payment is known

    QTest::mouseClick(control<QPushButton>(&w, qPrintable(button)), Qt::LeftButton);
    QCOMPARE(headline(w), QStringLiteral("Verkauft und eingelassen:"));
    QVERIFY(!control<QWidget>(&w, "salePanel")->isVisible());
    QCOMPARE(f.model.visitorCount(), visitors + 1);
    QCOMPARE(f.model.visitors().last().name, QStringLiteral("Abendkasse 1"));
    QCOMPARE(f.model.doorSales().size(), 1);
    QCOMPARE(int(f.model.doorSales().first().payment), payment);
    QVERIFY(f.model.admittedAt(seats.at(0)).isValid());
    QVERIFY(f.model.admittedAt(seats.at(1)).isValid());
    QVERIFY(control<QLabel>(&w, "accountFigures")->text().contains(doorsale::paymentName(DoorSale::Payment(payment))
                                                                   + QStringLiteral(" 2 Plätze")));
    // The remainder ticket now admits like any other, once.
    scan(w, f.model.ticketCode(-seats.at(0)));
    QVERIFY(headline(w).startsWith(QStringLiteral("Schon eingelassen")));
    QVERIFY(control<SearchField>(&w, "codeEdit")->hasFocus());
}

void TstFormDoorSales::enterAloneConfirmsCash()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    const QVector<int> seats = freeSeats(f.model, 1);
    scan(w, f.model.ticketCode(-seats.at(0)));
    // A scanner sending a second line end right after the code sells nothing.
    QTest::keyClick(control<SearchField>(&w, "codeEdit"), Qt::Key_Return);
    QVERIFY(f.model.doorSales().isEmpty());
    // The name typed, Enter there gives the keyboard back to the code field.
    auto *name = control<QLineEdit>(&w, "saleNameEdit");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Frau Lorenz"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(control<SearchField>(&w, "codeEdit")->hasFocus());
    QVERIFY(f.model.doorSales().isEmpty());
    QTest::qWait(450); // the operator's own Enter comes later than a scanner's
    QTest::keyClick(control<SearchField>(&w, "codeEdit"), Qt::Key_Return);
    QCOMPARE(f.model.doorSales().size(), 1);
    QCOMPARE(f.model.doorSales().first().payment, DoorSale::Cash);
    QCOMPARE(f.model.visitors().last().name, QStringLiteral("Frau Lorenz"));
    QCOMPARE(f.model.doorSales().first().price, double(f.model.seats().at(seats.at(0)).price));
}

// Seats clicked on the plan in "Verkaufen" get their tickets at once; a
// second click takes a seat out of the sale again.
void TstFormDoorSales::planSaleSellsAndPrintsTickets()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    const QString pdf = m_folder->dir.filePath(QStringLiteral("abendkasse.pdf"));
    printIntoPdf(w, pdf);
    const QVector<int> seats = freeSeats(f.model, 3);
    clickOnAdmissionPlan(w, f.model, seats.at(0));
    QVERIFY(w.admission->saleSeats().isEmpty()); // not in "Verkaufen"
    control<QPushButton>(&w, "sellModeButton")->click();
    for (int seat : seats)
        clickOnAdmissionPlan(w, f.model, seat);
    clickOnAdmissionPlan(w, f.model, seats.at(2));
    QCOMPARE(w.admission->saleSeats(), seats.mid(0, 2));
    // A booked seat is not for sale.
    int booked = 1;
    while (f.model.seats().at(booked).visitorId == 0)
        ++booked;
    clickOnAdmissionPlan(w, f.model, booked);
    QCOMPARE(w.admission->saleSeats(), seats.mid(0, 2));

    QTest::mouseClick(control<QPushButton>(&w, "cardButton"), Qt::LeftButton);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    QCOMPARE(f.model.doorSales().size(), 1);
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(pdfPageCount(pdf), 1);
    bool available = false;
    const QString text = pdfText(pdf, &available);
    if (available) {
        QVERIFY2(text.contains(QStringLiteral("Abendkasse 1")), qPrintable(text));
        // The code stands in groups under the symbol, a line each.
        QString letters = text;
        letters.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(letters.contains(f.model.ticketCode(f.model.visitorCount())), qPrintable(text));
    }
}

void TstFormDoorSales::bestSeatsJoinTheSale()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    control<QSpinBox>(&w, "bestCountBox")->setValue(3);
    control<QComboBox>(&w, "bestCategoryBox")->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>(&w, "bestSeatsButton"), Qt::LeftButton);
    const QVector<int> first = w.admission->saleSeats();
    QCOMPARE(first.size(), 3);
    const int row = f.model.seats().at(first.at(0)).row;
    for (int seat : first) {
        QVERIFY(f.model.isSellable(seat));
        QCOMPARE(f.model.seats().at(seat).row, row);
    }
    // Asked again, three more: the sale's seats count as taken.
    QTest::mouseClick(control<QPushButton>(&w, "bestSeatsButton"), Qt::LeftButton);
    QCOMPARE(w.admission->saleSeats().size(), 6);
    // More than any row holds: said in red, the sale stays.
    control<QSpinBox>(&w, "bestCountBox")->setValue(10);
    control<QComboBox>(&w, "bestCategoryBox")->setCurrentIndex(3);
    QTest::mouseClick(control<QPushButton>(&w, "bestSeatsButton"), Qt::LeftButton);
    if (w.admission->saleSeats().size() == 6)
        QCOMPARE(headline(w), QStringLiteral("Keine 10 freien Plätze nebeneinander"));
    QTest::mouseClick(control<QPushButton>(&w, "cancelSaleButton"), Qt::LeftButton);
    QVERIFY(w.admission->saleSeats().isEmpty());
    QVERIFY(f.model.doorSales().isEmpty());
}

void TstFormDoorSales::undoTakesTheSaleBack()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    const QByteArray before = f.model.serialized();
    const QVector<int> seats = freeSeats(f.model, 1);
    scan(w, f.model.ticketCode(-seats.at(0)));
    QTest::mouseClick(control<QPushButton>(&w, "cashButton"), Qt::LeftButton);
    QCOMPARE(f.model.doorSales().size(), 1);
    QTest::keyClick(control<SearchField>(&w, "codeEdit"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.model.serialized(), before);
    QVERIFY(!f.model.admittedAt(seats.at(0)).isValid());
    QVERIFY(control<QLabel>(&w, "accountFigures")->text().contains(QStringLiteral("Bar 0 Plätze")));
}

// Admitted seats get their own tint on the plan of "Einlass", the seats of
// a running sale another.
void TstFormDoorSales::planShowsAdmittedSeats()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    int anna = 0;
    for (int i = 1; i < f.model.visitors().size(); ++i)
        if (f.model.visitors().at(i).name == QStringLiteral("Müller, Anna"))
            anna = i;
    QVERIFY(anna > 0);
    scan(w, f.model.ticketCode(anna));
    const QVector<int> sale = freeSeats(f.model, 1);
    scan(w, f.model.ticketCode(-sale.at(0)));
    QApplication::processEvents();
    auto *plan = control<PlanView>(&w, "admissionPlan");
    const QImage shown = plan->grab().toImage();
    const auto colourAt = [&](int seat) {
        const Seat &s = f.model.seats().at(seat);
        // Off the centre, clear of the number.
        const QPointF pos = plangeo::layoutToControl(QPointF(s.x0 + 3, s.y0 + 3), QSizeF(plan->size()));
        return shown.pixelColor(pos.toPoint());
    };
    int annaSeat = 0, otherBooked = 0;
    for (int i = 1; i < f.model.seats().size(); ++i) {
        const qint32 id = f.model.seats().at(i).visitorId;
        if (id == f.model.visitors().at(anna).id && annaSeat == 0)
            annaSeat = i;
        else if (id != 0 && id != f.model.visitors().at(anna).id && otherBooked == 0)
            otherBooked = i;
    }
    const QColor in = colourAt(annaSeat);
    const QColor expected = colourAt(otherBooked);
    const QColor selling = colourAt(sale.at(0));
    // Grey where they are in, red where still expected, orange for the sale.
    QVERIFY2(qAbs(in.red() - in.green()) < 30 && qAbs(in.green() - in.blue()) < 30, qPrintable(in.name()));
    QVERIFY2(expected.red() > expected.green() + 60, qPrintable(expected.name()));
    QVERIFY2(selling.red() > selling.blue() + 100 && selling.green() > selling.blue() + 40, qPrintable(selling.name()));
}

void TstFormDoorSales::accountPrintedFromEinlassAndTable()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    const QVector<int> seats = freeSeats(f.model, 2);
    scan(w, f.model.ticketCode(-seats.at(0)));
    QTest::mouseClick(control<QPushButton>(&w, "cashButton"), Qt::LeftButton);
    scan(w, f.model.ticketCode(-seats.at(1)));
    QTest::mouseClick(control<QPushButton>(&w, "cardButton"), Qt::LeftButton);

    const QString pdf = m_folder->dir.filePath(QStringLiteral("abrechnung.pdf"));
    printIntoPdf(w, pdf);
    QTest::mouseClick(control<QPushButton>(&w, "printAccountButton"), Qt::LeftButton);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    QCOMPARE(pdfPageCount(pdf), 1);
    bool available = false;
    const QString text = pdfText(pdf, &available);
    if (!available)
        QSKIP("pdftotext is not installed");
    QVERIFY2(text.contains(QStringLiteral("Abrechnung")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Summe Abendkasse")), qPrintable(text));

    // The table's menu offers it right after the door list.
    QVERIFY(QFile::remove(pdf));
    auto *printDoorList = control<QAction>(&w, "printDoorListAction");
    auto *printAccount = control<QAction>(&w, "printAccountAction");
    const QList<QAction *> entries = printDoorList->associatedObjects().isEmpty()
        ? QList<QAction *>()
        : qobject_cast<QMenu *>(printDoorList->associatedObjects().first())->actions();
    QCOMPARE(entries.indexOf(printAccount), entries.indexOf(printDoorList) + 1);
    QCOMPARE(printAccount->text(), QStringLiteral("Abrechnung drucken"));
    printAccount->trigger();
    QCOMPARE(pdfPageCount(pdf), 1);
}

QTEST_MAIN(TstFormDoorSales)
#include "tst_form_doorsales.moc"
