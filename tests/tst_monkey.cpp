// Random use of the real window, seeded and reproducible: mouse work on the
// plan, every button with the questions answered both ways, typing, tabs,
// variants, saving and reading, sorting, the table, undo and redo by their
// keys, and (rarely) printing. After every step the state must still make
// sense; at the end, undoing everything gives back the start, and redoing
// everything the end. Steps and seed come
// from PV_MONKEY_STEPS and PV_MONKEY_SEED; a failure names both.
#include "windowcontrols.h"
#include "formfixture.h"
#include "robustnessenv.h"

#include "summary.h"
#include "wholenumberbox.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QUndoStack>

#include <array>

namespace {

// Returns the variable's value only when it is set and parses as a whole number; otherwise the
// fallback is used, so an unset or non-numeric PV_MONKEY_STEPS gives 3000 steps.
int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// Texts typed into the fields: the empty string, umlauts, a semicolon, a comma, a tab, surrounding
// blanks, a currency sign and letters outside Latin-1.
const QStringList kTexts = {
    QString(), QStringLiteral("Müller"), QStringLiteral("A;B"), QStringLiteral("Weiß, Käthe"),
    QStringLiteral("€ 12,50"), QStringLiteral("***"), QStringLiteral("  Blank  "), QStringLiteral("x\ty"),
    QStringLiteral("Zeder"), QStringLiteral("0x1F"), QStringLiteral("ŁódźΩ"),
};

} // namespace

class TstMonkey : public QObject
{
    Q_OBJECT
private slots:
    // Every file the steps save or read is built from m_workDir.dir, so the whole test fails here
    // if that folder cannot be entered.
    void initTestCase() { QVERIFY(m_workDir.enter()); }
    void randomUse();

private:
    WorkingDirWithTemplate m_workDir;
};

// Each step draws one action from a fixed table of shares, runs it on the real window, then checks
// the booking state, the visitor box and the figures. After the loop, everything is undone and
// then redone.
void TstMonkey::randomUse()
{
    const int steps = envNumber("PV_MONKEY_STEPS", 3000);
    const quint32 seed = quint32(envNumber("PV_MONKEY_SEED", 1807));
    // Printed before the first step, so the seed and step count of a failing run stay in the log
    // even if the run later crashes.
    qInfo("monkey: seed %u, %d steps (PV_MONKEY_SEED, PV_MONKEY_STEPS)", seed, steps);
    QRandomGenerator rng(seed);
    // rng.bounded(100) yields 0..99, so chance(60) is true for 60 of the 100 values; pick(n)
    // yields 0..n-1.
    const auto chance = [&rng](int percent) { return int(rng.bounded(100)) < percent; };
    const auto pick = [&rng](int n) { return int(rng.bounded(n)); };

    FormFixture f;
    TFormMain &w = *f.form;
    w.show();
    // Key clicks and focus widgets are only meaningful in the active window, and the undo and redo
    // steps send keys to the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    printIntoPdf(w, m_workDir.dir.filePath(QStringLiteral("karten.pdf")));

    // Snapshot of the start, compared with the state after undoing everything; the prices and the
    // variant are checked separately from the serialized bytes.
    const QByteArray startBytes = w.model().serialized();
    const std::array<double, 3> startPrices = f.state.categoryPrices;
    const int startVariant = f.state.variant;

    QStringList savedFiles;
    // Counts only key presses that could move the stack; a press at either end of the stack is not
    // counted.
    int keySteps = 0; // steps undone or redone by the keys
    QString action;
    int step = 0;
    // Captures step and action by reference, so each failure message carries the step that was
    // running and lets the run be repeated with the same seed.
    const auto where = [&] { return QStringLiteral("seed %1 step %2 (%3): ").arg(seed).arg(step).arg(action); };
// The do-while(0) wrapper makes the macro a single statement, which the unbraced if/else near the
// end of each step relies on; QFAIL returns from the test function.
#define MONKEY_CHECK(cond, what)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            QFAIL(qPrintable(where() + (what)));                                                   \
    } while (0)

    for (step = 1; step <= steps; ++step) {
        // Values from before the action, used afterwards to decide whether the figures had to be
        // refreshed.
        const QString memoBefore = control<QPlainTextEdit>(&w, "summaryView")->toPlainText();
        const int spinBefore = control<WholeNumberBox>(&w, "visitorNumberBox")->value();
        const qsizetype visitorsBefore = f.state.visitors.size();
        bool refreshes = false; // the step is one of the events that refresh the figures
        // Answers are drawn before the action, so every question it raises gets that answer: 60 %
        // yes to confirmations, 50 % accepting the print dialog.
        f.dialogs.confirmAnswer = chance(60);
        f.dialogs.printAnswer = chance(50);

        // Shares out of 110: mouse 22, mode buttons 10, new visitor 8, delete 5, typing 13,
        // visitor box 8, price boxes 5, tabs 6, variant 4, save 4, read 5, sort 3, table 6, print
        // 1 (and then only at 30 %), undo 6, redo 4.
        const int kind = pick(110);
        if (kind < 22) {
            action = QStringLiteral("mouse");
            // Seat numbers 1..180, matching the seat table's 181 entries minus the placeholder at
            // index 0.
            const int seat = 1 + pick(180);
            // 80 % of the points fall inside a seat, at random fractions of its extent; the rest
            // fall anywhere on the plan view.
            const QPointF pos = chance(80) ? f.seatPoint(seat, rng.generateDouble(), rng.generateDouble())
                                           : QPointF(rng.bounded(control<PlanView>(&w, "planView")->width()), rng.bounded(control<PlanView>(&w, "planView")->height()));
            if (chance(40)) {
                f.move(pos);
            } else {
                // RightButton is listed twice, so half of all presses are right clicks.
                const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::RightButton, Qt::MiddleButton};
                const Qt::MouseButton b = buttons[pick(4)];
                action += b == Qt::LeftButton ? QStringLiteral(" left") : b == Qt::RightButton ? QStringLiteral(" right") : QStringLiteral(" middle");
                f.press(pos, b);
            }
        } else if (kind < 32) {
            QPushButton *modes[] = {control<QPushButton>(&w, "reserveButton"), control<QPushButton>(&w, "freeButton"), control<QPushButton>(&w, "seatPriceButton")};
            QPushButton *b = modes[pick(3)];
            action = QStringLiteral("mode ") + b->text();
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (kind < 40) {
            action = QStringLiteral("new visitor ") + (f.dialogs.confirmAnswer ? "yes" : "no");
            QTest::mouseClick(control<QPushButton>(&w, "newVisitorButton"), Qt::LeftButton);
        } else if (kind < 45) {
            action = QStringLiteral("delete ") + (f.dialogs.confirmAnswer ? "yes" : "no");
            // Half of these clicks go to the file name label instead of the delete button.
            if (chance(50))
                QTest::mouseClick(control<QPushButton>(&w, "deleteVisitorButton"), Qt::LeftButton);
            else
                QTest::mouseClick(control<QLabel>(&w, "fileNameLabel"), Qt::LeftButton);
        } else if (kind < 58) {
            QLineEdit *edits[] = {control<QLineEdit>(&w, "nameEdit"), control<QLineEdit>(&w, "placeEdit"), control<QLineEdit>(&w, "remarkEdit"), control<QLineEdit>(&w, "titleEdit1")};
            QLineEdit *e = edits[pick(4)];
            // The tooltip serves only as a readable name in the failure message.
            action = QStringLiteral("type into ") + e->toolTip();
            // With the text selected, the typed text replaces it; otherwise it is inserted at the
            // cursor.
            if (chance(50))
                e->selectAll();
            typeText(e, kTexts[pick(int(kTexts.size()))]);
        } else if (kind < 66) {
            action = QStringLiteral("spin box");
            control<WholeNumberBox>(&w, "visitorNumberBox")->setFocus();
            if (chance(50)) {
                // The box gets either one arrow step or a typed number 0..11 confirmed with
                // Return; numbers above the last visitor test the box's range.
                QTest::keyClick(control<WholeNumberBox>(&w, "visitorNumberBox"), chance(50) ? Qt::Key_Up : Qt::Key_Down);
            } else {
                control<WholeNumberBox>(&w, "visitorNumberBox")->selectAll();
                QTest::keyClicks(control<WholeNumberBox>(&w, "visitorNumberBox"), QString::number(pick(12)));
                QTest::keyClick(control<WholeNumberBox>(&w, "visitorNumberBox"), Qt::Key_Return);
            }
        } else if (kind < 71) {
            PriceBox *boxes[] = {control<PriceBox>(&w, "categoryPriceBox1"), control<PriceBox>(&w, "categoryPriceBox2"),
                                 control<PriceBox>(&w, "categoryPriceBox3"), control<PriceBox>(&w, "seatPriceBox")};
            PriceBox *box = boxes[pick(4)];
            action = QStringLiteral("price box ") + box->toolTip();
            box->setFocus();
            box->selectAll();
            // Whole euros, cents with a comma or a point, and text the box refuses.
            const QString typed[] = {QString::number(pick(1200)), QStringLiteral("%1,%2").arg(pick(120)).arg(pick(100)),
                                     QStringLiteral("%1.5").arg(pick(120)), QStringLiteral("x-1")};
            QTest::keyClicks(box, typed[pick(4)]);
            QTest::keyClick(box, Qt::Key_Return);
            if (chance(50))
                control<QComboBox>(&w, "variantBox")->setFocus(); // leaves the price box
        } else if (kind < 77) {
            action = QStringLiteral("tab");
            w.tabs->setCurrentIndex(pick(3));
        } else if (kind < 81) {
            action = QStringLiteral("variant");
            const int before = control<QComboBox>(&w, "variantBox")->currentIndex();
            control<QComboBox>(&w, "variantBox")->setCurrentIndex(pick(3));
            // Picking the index that is already current changes nothing, so only a real change
            // counts as a refresh.
            refreshes = control<QComboBox>(&w, "variantBox")->currentIndex() != before;
        } else if (kind < 85) {
            // Only three names, daten0..daten2, so saves overwrite each other; 20 % are .txt names
            // that must be refused.
            const QString name = QStringLiteral("daten%1.%2").arg(pick(3)).arg(chance(80) ? "csv" : "txt");
            action = QStringLiteral("save ") + name;
            control<QLineEdit>(&w, "fileNameEdit")->setText(m_workDir.dir.filePath(name));
            // Errors are counted before the click, so exactly the message boxes raised by this
            // save are compared.
            const int errorsBefore = int(f.dialogs.errors.size());
            QTest::mouseClick(control<QPushButton>(&w, "saveButton"), Qt::LeftButton);
            // Only a .csv name takes the data: any other would be read back
            // as a visitor list.
            const bool own = name.endsWith(QLatin1String(".csv"));
            MONKEY_CHECK(f.dialogs.errors.size() == errorsBefore + (own ? 0 : 1),
                         own ? QStringLiteral("saving failed") : QStringLiteral("saving as a list was not refused"));
            // Only names whose save succeeded enter the list, each once; the read step draws from
            // it.
            if (own && !savedFiles.contains(name))
                savedFiles << name;
        } else if (kind < 90) {
            // Importing a saved data file turns its every line into a visitor;
            // past a few hundred visitors only data files are read, so the
            // list stays at a size where each step is quick.
            QStringList readable = savedFiles;
            if (f.state.visitors.size() > 300)
                readable = readable.filter(QStringLiteral(".csv"));
            // fehlt.csv is never saved, so it stands for a missing file; it is read when nothing
            // has been saved yet or in 10 % of reads.
            const QString name = readable.isEmpty() || chance(10) ? QStringLiteral("fehlt.csv")
                                                                  : readable[pick(int(readable.size()))];
            action = QStringLiteral("read ") + name;
            const int errorsBefore = int(f.dialogs.errors.size());
            // Two ways in: the Read button with the path typed, or a double-click on the file name
            // field, which asks the open dialog; an empty answer is a cancelled dialog.
            if (chance(50)) {
                control<QLineEdit>(&w, "fileNameEdit")->setText(m_workDir.dir.filePath(name));
                QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
            } else {
                f.dialogs.openAnswer = chance(80) ? m_workDir.dir.filePath(name) : QString();
                action += f.dialogs.openAnswer.isEmpty() ? QStringLiteral(" (cancelled)") : QString();
                QTest::mouseDClick(control<QLineEdit>(&w, "fileNameEdit"), Qt::LeftButton);
            }
            // A read counts only when no new error appeared, the file exists and the dialog was
            // not cancelled.
            const bool read = f.dialogs.errors.size() == errorsBefore && (name != QLatin1String("fehlt.csv"))
                              && !action.endsWith(QLatin1String("(cancelled)"));
            // Fails only when a file that was saved successfully could not be read; errors for the
            // missing file or a cancelled dialog are expected.
            MONKEY_CHECK(read || name == QLatin1String("fehlt.csv") || action.endsWith(QLatin1String("(cancelled)")),
                         QStringLiteral("reading a saved file failed: ") + f.dialogs.errors.join(u' '));
            refreshes = read;
        } else if (kind < 93) {
            action = QStringLiteral("sort");
            // Sorting either by a double-click on the name field or by calling sortById on the
            // model directly.
            if (chance(50))
                QTest::mouseDClick(control<QLineEdit>(&w, "nameEdit"), Qt::LeftButton);
            else
                w.model().sortById();
        } else if (kind < 99) {
            action = QStringLiteral("table");
            // The table tab is shown first, then the grid is sorted by a random column 0..4,
            // sorted by name, or exported.
            w.tabs->setCurrentIndex(2);
            const int what = pick(3);
            if (what == 0)
                w.table->sortGrid(pick(5));
            else if (what == 1)
                w.table->sortGrid(ColName);
            else
                w.table->exportTable();
        } else if (kind >= 100) {
            // The keys go where the focus is: a field, a price box, the plan.
            QWidget *focus = QApplication::focusWidget();
            // Falls back to the window itself when nothing in it has focus.
            if (!focus || focus->window() != &w)
                focus = &w;
            QUndoStack *stack = w.model().undoStack();
            const int indexBefore = stack->index();
            // Kinds 100..105 undo; 106..109 redo, split evenly between Ctrl+Y and Ctrl+Shift+Z.
            const bool undo = kind < 106;
            // Read before the key press, since the press itself changes canUndo and canRedo.
            const bool possible = undo ? stack->canUndo() : stack->canRedo();
            if (kind < 106) {
                action = QStringLiteral("undo (Ctrl+Z)");
                QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
            } else if (kind < 108) {
                action = QStringLiteral("redo (Ctrl+Y)");
                QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
            } else {
                action = QStringLiteral("redo (Ctrl+Shift+Z)");
                QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            }
            action += QStringLiteral(" in ") + focus->metaObject()->className();
            // One step back or forth, wherever the focus was; none at an end.
            const int expectedIndex = !possible ? indexBefore : undo ? indexBefore - 1 : indexBefore + 1;
            MONKEY_CHECK(stack->index() == expectedIndex, QStringLiteral("undo stack at %1 instead of %2")
                                                              .arg(stack->index()).arg(expectedIndex));
            keySteps += possible ? 1 : 0;
        } else if (kind == 99 && chance(30)) {
            // Printing renders every ticket at 600 dpi: rare, and a whole
            // batch only for short lists (or with the print dialog cancelled).
            int which = pick(3);
            // A whole batch (1) is kept only when the print dialog is cancelled or at most 13 list
            // entries exist, that is 12 visitors besides the placeholder; the remainder (2) only
            // when the dialog is cancelled; otherwise one ticket is printed.
            if (which != 0 && f.dialogs.printAnswer && (f.state.visitors.size() > 13 || which == 2))
                which = 0;
            action = QStringLiteral("print %1").arg(which);
            if (which == 0)
                QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
            else if (which == 1)
                QTest::mouseClick(control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
            else
                QTest::mouseClick(control<QPushButton>(&w, "printRemainderButton"), Qt::LeftButton);
        }

        // --- what must hold after every step ---
        const BookingState &s = f.state;
        // 181 entries: the placeholder at index 0 plus the seats 1..180.
        MONKEY_CHECK(s.seats.size() == 181, QStringLiteral("seat table has %1 entries").arg(s.seats.size()));
        const Seat &p0 = s.seats[0];
        MONKEY_CHECK(p0.row == 0 && p0.number == 0 && p0.visitorId == 0 && p0.type.isEmpty(),
                     QStringLiteral("seat placeholder changed"));
        MONKEY_CHECK(!s.visitors.isEmpty(), QStringLiteral("visitor list lost its placeholder"));
        const Visitor &v0 = s.visitors[0];
        MONKEY_CHECK(v0.id == 0 && v0.name.isEmpty() && v0.place.isEmpty() && v0.remark.isEmpty(),
                     QStringLiteral("visitor placeholder changed"));
        // Index 0 is the placeholder, so `last` is the number of real visitors.
        const int last = int(s.visitors.size()) - 1;
        // A current index of 0 means no visitor is current.
        MONKEY_CHECK(s.currentIndex >= 0 && s.currentIndex <= last,
                     QStringLiteral("current visitor %1 of %2 visitors").arg(s.currentIndex).arg(last));

        const int value = control<WholeNumberBox>(&w, "visitorNumberBox")->value();
        // Every visitor can be chosen in the box (a deletion may leave its
        // upper bound above the last index until the box next changes).
        MONKEY_CHECK(control<WholeNumberBox>(&w, "visitorNumberBox")->minimum() >= 0 && control<WholeNumberBox>(&w, "visitorNumberBox")->minimum() <= 1 && control<WholeNumberBox>(&w, "visitorNumberBox")->maximum() >= last,
                     QStringLiteral("spin box range %1..%2 for %3 visitors")
                         .arg(control<WholeNumberBox>(&w, "visitorNumberBox")->minimum()).arg(control<WholeNumberBox>(&w, "visitorNumberBox")->maximum()).arg(last));
        // The box shows the current visitor's index, or a number that is no
        // visitor's when none is current.
        const int expected = value >= 1 && value <= last ? value : 0;
        MONKEY_CHECK(s.currentIndex == expected, QStringLiteral("spin box shows %1, the current visitor is %2 of %3")
                                                     .arg(value).arg(s.currentIndex).arg(last));
        // A deletion and a change of the box's value refresh the figures; a
        // sort moves the box along with the visitor without any change event.
        if (s.visitors.size() < visitorsBefore || (value != spinBefore && !action.startsWith(QLatin1String("sort"))))
            refreshes = true;

        // Figures recomputed from the state, to compare with what the summary view shows.
        const QString fresh = bookingSummary(s.seats, s.visitors).join(u'\n');
        const QString memo = control<QPlainTextEdit>(&w, "summaryView")->toPlainText();
        // After a refreshing event, only the fresh figures are accepted; otherwise the view may
        // still show the old text.
        if (refreshes)
            MONKEY_CHECK(memo == fresh, QStringLiteral("figures '%1' instead of '%2'").arg(memo, fresh));
        else
            MONKEY_CHECK(memo == memoBefore || memo == fresh,
                         QStringLiteral("figures '%1' neither as before nor afresh").arg(memo));
    }

    // Undoing every step gives back the start, byte for byte; redoing every
    // step gives back the end.
    step = steps + 1;
    action = QStringLiteral("undo everything");
    const QByteArray endBytes = w.model().serialized();
    const std::array<double, 3> endPrices = f.state.categoryPrices;
    const int endVariant = f.state.variant;
    QUndoStack *stack = w.model().undoStack();
    // The number of applied commands; redoing everything must come back to exactly this index.
    const int undoSteps = stack->index();
    while (stack->canUndo())
        w.undo();
    // The concert's identity, made once its tickets are printed or it is
    // saved, is kept: its codes are out.
    const auto withoutIdentity = [](QByteArray bytes) {
        const qsizetype at = bytes.indexOf("\r\nKonzert;");
        return at < 0 ? bytes : bytes.left(at + 2);
    };
    MONKEY_CHECK(withoutIdentity(w.model().serialized()) == withoutIdentity(startBytes),
                 QStringLiteral("undoing %1 steps does not give the start").arg(undoSteps));
    MONKEY_CHECK(f.state.categoryPrices == startPrices && f.state.variant == startVariant,
                 QStringLiteral("undoing everything leaves other prices or another variant"));
    action = QStringLiteral("redo everything");
    while (stack->canRedo())
        w.redo();
    MONKEY_CHECK(stack->index() == undoSteps, QStringLiteral("%1 steps to redo, %2 were undone").arg(stack->index()).arg(undoSteps));
    MONKEY_CHECK(w.model().serialized() == endBytes, QStringLiteral("redoing everything does not give the end"));
    MONKEY_CHECK(f.state.categoryPrices == endPrices && f.state.variant == endVariant,
                 QStringLiteral("redoing everything gives other prices or another variant"));
#undef MONKEY_CHECK
    // Duplicates are removed only for the log line; the count in it still includes every error
    // box.
    QStringList messages = f.dialogs.errors;
    messages.removeDuplicates();
    qInfo("monkey: %d steps done, %lld visitors, %d files, %d steps undone or redone by the keys, %d undone and redone at the end, "
          "%lld error boxes (%s)", steps, (long long)f.state.visitors.size() - 1, int(savedFiles.size()), keySteps, undoSteps, (long long)f.dialogs.errors.size(),
          qPrintable(messages.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TstMonkey)
#include "tst_monkey.moc"
