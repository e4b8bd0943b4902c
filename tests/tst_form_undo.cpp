// Undo and redo by their keys in the window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z
// act on the bookings wherever the focus is (a name field, a price box, the
// plan), the status line names the step, and typing in a field is one step
// until the field is left.
#include "windowcontrols.h"
#include "formfixture.h"
#include "workingdir.h"

#include <QLabel>
#include <QTabWidget>
#include <QUndoStack>

namespace {

// What undo and redo must give back: the data file's bytes and the
// category prices.
struct Booked
{
    QByteArray bytes;
    std::array<double, 3> prices;
    bool operator==(const Booked &o) const { return bytes == o.bytes && prices == o.prices; }
};

Booked booked(ConcertDocument &m)
{
    return {m.serialized(), {{m.categoryPrice(1), m.categoryPrice(2), m.categoryPrice(3)}}};
}

void undoKey(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

class TstFormUndo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_workDir.enter()); }
    void keysWhereverTheFocusIs_data();
    void keysWhereverTheFocusIs();
    void deletedVisitorComesBack();
    void typingIsOneStepUntilTheFieldIsLeft();

private:
    WorkingDirWithTemplate m_workDir;
};

enum Where { NameField, PriceBoxField, Plan };

void TstFormUndo::keysWhereverTheFocusIs_data()
{
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("stepText");
    QTest::newRow("name field") << int(NameField) << QStringLiteral("Name geändert");
    QTest::newRow("price box") << int(PriceBoxField) << QStringLiteral("Preis der Kategorie 1 geändert");
    QTest::newRow("plan") << int(Plan) << QStringLiteral("Reihe 4 Platz 3 reserviert");
}

// The change is made through the focused control, then undone and redone
// there with both redo keys.
void TstFormUndo::keysWhereverTheFocusIs()
{
    QFETCH(int, where);
    QFETCH(QString, stepText);
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.newVisitor(QStringLiteral("Gast"));
    f.model.endEditStep();

    const Booked before = booked(f.model);
    QWidget *focus = nullptr;
    switch (where) {
    case NameField:
        w.tabs->setCurrentWidget(w.visitors);
        focus = control<QLineEdit>(&w, "nameEdit");
        focus->setFocus();
        control<QLineEdit>(&w, "nameEdit")->selectAll();
        typeText(focus, QStringLiteral("Müller, Anna"));
        break;
    case PriceBoxField:
        w.tabs->setCurrentWidget(w.visitors);
        focus = control<PriceBox>(&w, "categoryPriceBox1");
        focus->setFocus();
        control<PriceBox>(&w, "categoryPriceBox1")->selectAll();
        QTest::keyClicks(focus, QStringLiteral("18,50"));
        QTest::keyClick(focus, Qt::Key_Return);
        break;
    case Plan:
        QTest::mouseClick(control<QPushButton>(&w, "reserveButton"), Qt::LeftButton);
        QCOMPARE(w.tabs->currentWidget(), w.plan);
        f.clickSeat(37);
        focus = control<PlanView>(&w, "planView");
        focus->setFocus();
        break;
    }
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    const Booked after = booked(f.model);
    QVERIFY(!(after == before));
    QCOMPARE(f.model.undoStack()->undoText(), stepText);

    undoKey(focus);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Rückgängig: ") + stepText);
    QVERIFY(booked(f.model) == before);
    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Wiederholt: ") + stepText);
    QVERIFY(booked(f.model) == after);
    undoKey(focus);
    QVERIFY(booked(f.model) == before);
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Wiederholt: ") + stepText);
    QVERIFY(booked(f.model) == after);

    // The controls show what the model holds, not a text of their own.
    undoKey(focus);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Gast"));
    QCOMPARE(control<PriceBox>(&w, "categoryPriceBox1")->value(), 20.0);
    QCOMPARE(f.state.seats[37].visitorId, 0);
}

void TstFormUndo::deletedVisitorComesBack()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.newVisitor(QStringLiteral("Müller, Anna"));
    f.model.endEditStep();
    QTest::mouseClick(control<QPushButton>(&w, "reserveButton"), Qt::LeftButton);
    f.clickSeat(12);
    f.clickSeat(13);
    const Booked before = booked(f.model);

    w.tabs->setCurrentWidget(w.visitors);
    f.dialogs.confirmAnswer = true;
    QTest::mouseClick(control<QPushButton>(&w, "deleteVisitorButton"), Qt::LeftButton);
    QCOMPARE(f.model.visitorCount(), 0);
    QCOMPARE(f.state.seats[12].visitorId, 0);
    const Booked after = booked(f.model);

    control<QLineEdit>(&w, "remarkEdit")->setFocus();
    undoKey(control<QLineEdit>(&w, "remarkEdit"));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Rückgängig: Besucher „Müller, Anna“ gelöscht"));
    QVERIFY(booked(f.model) == before);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Müller, Anna"));
    QCOMPARE(f.state.seats[13].visitorId, f.state.visitors[1].id);
    QTest::keyClick(control<QLineEdit>(&w, "remarkEdit"), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Wiederholt: Besucher „Müller, Anna“ gelöscht"));
    QVERIFY(booked(f.model) == after);
}

void TstFormUndo::typingIsOneStepUntilTheFieldIsLeft()
{
    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    f.newVisitor(QString());
    f.model.endEditStep();
    w.tabs->setCurrentWidget(w.visitors);
    QUndoStack *stack = f.model.undoStack();
    const int start = stack->index();

    QLineEdit *name = control<QLineEdit>(&w, "nameEdit");
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("Anna"));
    QCOMPARE(stack->index(), start + 1);
    // Leaving the field ends the step; typing again there is the next one.
    control<QLineEdit>(&w, "placeEdit")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(&w, "placeEdit"));
    QTest::keyClicks(control<QLineEdit>(&w, "placeEdit"), QStringLiteral("Kiel"));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);
    name->end(false);
    typeText(name, QStringLiteral(" Weiß"));
    QCOMPARE(stack->index(), start + 3);
    QCOMPARE(f.model.currentVisitor().name, QStringLiteral("Anna Weiß"));

    // Ctrl+Z in the field takes back the whole typing there, not a letter.
    undoKey(name);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Rückgängig: Name geändert"));
    QCOMPARE(f.model.currentVisitor().name, QStringLiteral("Anna"));
    QCOMPARE(name->text(), QStringLiteral("Anna"));
    undoKey(name);
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Rückgängig: Ort geändert"));
    QCOMPARE(f.model.currentVisitor().place, QString());
    undoKey(name);
    QCOMPARE(f.model.currentVisitor().name, QString());
    QCOMPARE(stack->index(), start);

    // Typing after an undo is a step of its own, not merged into the one undone.
    QTest::keyClicks(name, QStringLiteral("Ole"));
    QCOMPARE(stack->index(), start + 1);
    QVERIFY(!stack->canRedo());
    undoKey(name);
    QCOMPARE(f.model.currentVisitor().name, QString());
}

QTEST_MAIN(TstFormUndo)
#include "tst_form_undo.moc"
