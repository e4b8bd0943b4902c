// The window at other sizes than its designed one: the plan grows with it,
// a click still hits the seat drawn under the pointer, the price panel and
// the controls follow the plan, and the size is kept for the next start.
#include "windowcontrols.h"
#include "formfixture.h"
#include "sansface.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>

namespace {

const QSize designed(424, 640);

void addSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << designed;
    QTest::newRow("wider") << QSize(1000, 640);
    QTest::newRow("taller") << QSize(424, 1000);
    QTest::newRow("larger") << QSize(1100, 950);
}

// Shows the window at the size and lets the layouts settle.
void showAt(TFormMain &w, const QSize &size)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    QCoreApplication::processEvents();
}

// The plan bitmap as the view shows it, in the page's coordinates.
QRectF shownPlan(const SeatPlanPage *page)
{
    return plangeo::fittedBitmapRect(QSizeF(control<PlanView>(page, "planView")->size())).translated(control<PlanView>(page, "planView")->pos());
}

bool isGreen(QRgb c)
{
    return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 40;
}

} // namespace

class TstFormLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void planFillsThePage_data() { addSizes(); }
    void planFillsThePage();
    void clickHitsSeatUnderPointer_data() { addSizes(); }
    void clickHitsSeatUnderPointer();
    void pricePanelOverPlanCorner_data() { addSizes(); }
    void pricePanelOverPlanCorner();
    void otherPagesAtLargerSize();
    void neverBelowDesignedSize();
    void sizeKeptForNextStart();
    void legendNamesTheColours();
    void textInTheProgramFace();
};

void TstFormLayout::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Auenkapelle"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_form_layout"));
}

// The plan takes the room; the legend lies under it and the row of
// controls at the page's foot, all centred under the plan.
void TstFormLayout::planFillsThePage()
{
    QFETCH(QSize, size);
    FormFixture f;
    TFormMain &w = *f.form;
    showAt(w, size);
    SeatPlanPage *page = w.plan;
    const QRectF plan = shownPlan(page);
    // One side of the bitmap meets the view, the bitmap keeps its proportions.
    QVERIFY(qAbs(plan.width() - control<PlanView>(page, "planView")->width()) < 1 || qAbs(plan.height() - control<PlanView>(page, "planView")->height()) < 1);
    QCOMPARE(qRound(plan.width() * plangeo::BitmapHeight / plan.height()), plangeo::BitmapWidth);
    // The view fills the page but for the legend and the controls.
    QVERIFY(control<PlanView>(page, "planView")->width() >= page->width() - 2);
    QVERIFY(control<QWidget>(page, "legend")->geometry().top() >= control<PlanView>(page, "planView")->geometry().bottom());
    QVERIFY(control<QComboBox>(page, "variantBox")->geometry().top() > control<QWidget>(page, "legend")->geometry().bottom());
    QVERIFY(page->height() - control<QComboBox>(page, "variantBox")->geometry().bottom() <= 4);
    QCOMPARE(control<QPushButton>(page, "freeButton")->geometry().center().y(), control<QComboBox>(page, "variantBox")->geometry().center().y());
    const double middle = plan.center().x();
    const QRect row = control<QComboBox>(page, "variantBox")->geometry().united(control<QPushButton>(page, "seatPriceButton")->geometry());
    QVERIFY(qAbs(row.center().x() - middle) <= 2);
    // At least as large as at the designed size (under it the legend's
    // lines of states, category prices and number colours), and much
    // larger where the window is larger both ways.
    QVERIFY2(plan.height() > 505, qPrintable(QString::number(plan.height())));
    if (size.width() > 800 && size.height() > 800)
        QVERIFY(plan.height() > 750);
}

// Every seat: the view shows its colour under the pointer (a corner of
// the box, clear of its number), and a right
// click there in reserve mode books exactly that seat.
void TstFormLayout::clickHitsSeatUnderPointer()
{
    QFETCH(QSize, size);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    QTest::mouseClick(control<QPushButton>(&w, "reserveButton"), Qt::LeftButton);
    QVERIFY(control<QPushButton>(&w, "reserveButton")->isChecked());
    showAt(w, size);
    QCOMPARE(w.tabs->currentWidget(), w.plan);
    PlanView *view = control<PlanView>(&w, "planView");

    const QImage before = view->grab().toImage();
    QCOMPARE(before.size(), view->size() * before.devicePixelRatio());
    for (int i = 1; i <= 180; ++i) {
        const QPoint pointer = f.seatPoint(i, 0.15, 0.85).toPoint();
        QVERIFY2(isGreen(before.pixel(pointer)), qPrintable(QString::number(i)));
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, pointer);
        QCOMPARE(f.state.seats[i].visitorId, 1);
        QCOMPARE(w.plan->selectedSeat(), i);
        QVERIFY(w.statusBar()->currentMessage().startsWith(QStringLiteral("Sitz %1 ").arg(i)));
    }
    for (int i = 1; i <= 180; ++i)
        QCOMPARE(f.state.seats[i].visitorId, 1);
    // The booked seats now show the current visitor's colour where they were hit.
    const QImage after = view->grab().toImage();
    for (int i = 1; i <= 180; ++i)
        QVERIFY2(isBlue(after.pixel(f.seatPoint(i, 0.15, 0.85).toPoint())), qPrintable(QString::number(i)));
}

// The price panel lies over the plan's lower right corner and hides no
// seat, so every seat stays reachable while prices are edited.
void TstFormLayout::pricePanelOverPlanCorner()
{
    QFETCH(QSize, size);
    FormFixture f;
    TFormMain &w = *f.form;
    showAt(w, size);
    SeatPlanPage *page = w.plan;
    control<QPushButton>(page, "seatPriceButton")->click();
    QVERIFY(control<QFrame>(page, "pricePanel")->isVisible());
    const QRect panel = control<QFrame>(page, "pricePanel")->geometry();
    const QPointF corner = shownPlan(page).bottomRight();
    QVERIFY2(qAbs(panel.right() + 1 - corner.x()) <= 1 && qAbs(panel.bottom() + 1 - corner.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2 / %3,%4").arg(panel.right()).arg(panel.bottom()).arg(corner.x()).arg(corner.y())));
    QVERIFY(control<PlanView>(page, "planView")->geometry().contains(panel));
    for (int i = 1; i <= 180; ++i) {
        const QPointF a = f.seatPoint(i, 0, 0) + control<PlanView>(page, "planView")->pos();
        const QPointF b = f.seatPoint(i, 1, 1) + control<PlanView>(page, "planView")->pos();
        QVERIFY2(!QRectF(a, b).intersects(QRectF(panel)), qPrintable(QString::number(i)));
    }
    // The panel moves with the plan when the window changes its size again.
    w.resize(size + QSize(150, 200));
    QTRY_COMPARE(w.size(), size + QSize(150, 200));
    const QPointF moved = shownPlan(page).bottomRight();
    QVERIFY(qAbs(control<QFrame>(page, "pricePanel")->geometry().right() + 1 - moved.x()) <= 1);
    QVERIFY(qAbs(control<QFrame>(page, "pricePanel")->geometry().bottom() + 1 - moved.y()) <= 1);
}

// "Verwaltung" keeps its controls where they are; "Tabelle"'s grid fills
// the page; the status line spans the window.
void TstFormLayout::otherPagesAtLargerSize()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.tabs->setCurrentWidget(w.visitors);
    showAt(w, designed);
    const QRect name = control<QLineEdit>(&w, "nameEdit")->geometry();
    const QRect print = control<QPushButton>(&w, "printAllButton")->geometry();
    showAt(w, QSize(1000, 900));
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->geometry(), name);
    QCOMPARE(control<QPushButton>(&w, "printAllButton")->geometry(), print);
    w.tabs->setCurrentWidget(w.table);
    QCoreApplication::processEvents();
    QCOMPARE(control<QTableView>(&w, "grid")->size(), w.table->size());
    QVERIFY(control<QTableView>(&w, "grid")->width() > 900);
    QCOMPARE(w.statusBar()->width(), w.width());
}

void TstFormLayout::neverBelowDesignedSize()
{
    FormFixture f;
    TFormMain &w = *f.form;
    QCOMPARE(w.size(), designed);
    QCOMPARE(w.minimumSize(), designed);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(300, 400);
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), designed);
    w.resize(500, 500);
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), QSize(500, 640));
}

// Closing keeps the size; the next window opens at it. A close the
// operator cancels keeps nothing.
void TstFormLayout::sizeKeptForNextStart()
{
    FormFixture f;
    showAt(*f.form, QSize(700, 900));
    QVERIFY(f.form->close());

    TFormMain second(f.model, &f.dialogs, &f.printers);
    QCOMPARE(second.size(), QSize(700, 900));
    showAt(second, QSize(800, 700));
    f.newVisitor(QStringLiteral("Anna")); // unsaved: closing asks
    f.dialogs.saveAnswer = UserDialogs::Cancel;
    QVERIFY(!second.close());
    f.dialogs.saveAnswer = UserDialogs::Discard;
    showAt(second, QSize(640, 800));
    QVERIFY(second.close());

    TFormMain third(f.model, &f.dialogs, &f.printers);
    QCOMPARE(third.size(), QSize(640, 800));
    // A kept size below the designed one (an older or edited setting)
    // still gives the designed minimum.
    QSettings().remove(QStringLiteral("Fenster/Geometrie"));
    QSettings().setValue(QStringLiteral("Fenster/Groesse"), QSize(200, 100));
    TFormMain fourth(f.model, &f.dialogs, &f.printers);
    QCOMPARE(fourth.size(), designed);
}

void TstFormLayout::legendNamesTheColours()
{
    FormFixture f;
    const PlanLegend legend = planLegend(f.state.categoryPrices);
    QStringList expected;
    for (const auto *part : {&legend.states, &legend.categories, &legend.numbers})
        for (const PlanLegendEntry &e : *part)
            expected << e.text;
    QStringList shown;
    QVector<const QLabel *> texts;
    QVector<QImage> boxes;
    for (const QLabel *l : control<QWidget>(f.form, "legend")->findChildren<QLabel *>()) {
        if (!l->text().isEmpty()) {
            shown << l->text();
            texts << l;
        } else if (!l->pixmap().isNull()) {
            boxes << l->pixmap().toImage();
        }
    }
    QCOMPARE(shown, expected);
    // A state's box is filled with its colour, a category's box framed in
    // its colour; the number colours are the colours of their texts.
    QCOMPARE(boxes.size(), legend.states.size() + legend.categories.size());
    for (int i = 0; i < legend.states.size(); ++i) {
        const QImage &box = boxes.at(i);
        QCOMPARE(box.pixelColor(box.width() / 2, box.height() / 2), legend.states.at(i).colour);
    }
    for (int i = 0; i < legend.categories.size(); ++i) {
        const QImage &box = boxes.at(legend.states.size() + i);
        QCOMPARE(box.pixelColor(1, box.height() / 2), legend.categories.at(i).colour);
        QCOMPARE(box.pixelColor(box.width() / 2, box.height() / 2), QColor(Qt::white));
    }
    const qsizetype firstNumber = legend.states.size() + legend.categories.size();
    for (int i = 0; i < legend.numbers.size(); ++i)
        QCOMPARE(texts.at(firstNumber + i)->palette().color(QPalette::WindowText), legend.numbers.at(i).colour);
    // At the window's smallest size every entry is within the page.
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const QWidget *page = control<QWidget>(f.form, "legend")->parentWidget();
    for (const QLabel *l : texts) {
        const QRect r(l->mapTo(page, QPoint(0, 0)), l->size());
        QVERIFY2(page->rect().contains(r), qPrintable(l->text()));
    }
}

// The controls are placed for the program's own face at 11 pixels, never
// for the machine's "sans-serif" (a typewriter face on some machines).
void TstFormLayout::textInTheProgramFace()
{
    FormFixture f;
    TFormMain &w = *f.form;
    for (const QWidget *widget : {static_cast<QWidget *>(&w), static_cast<QWidget *>(control<QLineEdit>(&w, "nameEdit")),
                                  static_cast<QWidget *>(control<QTableView>(&w, "grid"))}) {
        const QFontInfo info(widget->font());
        QVERIFY2(sansface::families().contains(info.family()), qPrintable(info.family()));
        QVERIFY(!info.fixedPitch());
        QCOMPARE(info.pixelSize(), 11);
    }
}

QTEST_MAIN(TstFormLayout)
#include "tst_form_layout.moc"
