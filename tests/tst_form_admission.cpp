// "Einlass" through the real window: codes typed as a scanner types them,
// names chosen from the list, admissions taken back and undone, a journal
// that cannot be written, the desk's name, and the door list marking who
// is in.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testpdf.h"
#include "workingdir.h"

#include "admissionpage.h"
#include "searchfield.h"
#include "ticketcode.h"

#include <QDir>
#include <QListWidget>
#include <QTabWidget>

namespace {

const QString example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");

// The index of the visitor with this name; 0 when there is none.
int indexOf(const ConcertDocument &d, const QString &name)
{
    for (int i = 1; i < d.visitors().size(); ++i)
        if (d.visitors().at(i).name == name)
            return i;
    return 0;
}

bool shownGreen(TFormMain &w)
{
    const QColor c = control<QWidget>(&w, "admissionResult")->palette().color(QPalette::Window);
    return c.green() > c.red();
}

bool shownRed(TFormMain &w)
{
    const QColor c = control<QWidget>(&w, "admissionResult")->palette().color(QPalette::Window);
    return c.red() > c.green() && c.red() > c.blue();
}

QString headline(TFormMain &w)
{
    return control<QLabel>(&w, "resultHeadline")->text();
}

QString details(TFormMain &w)
{
    return control<QLabel>(&w, "resultDetails")->text();
}

// A code arriving from a scanner: its characters as fast as they come, then Enter.
void scan(TFormMain &w, const QString &code)
{
    auto *edit = control<SearchField>(&w, "codeEdit");
    QTest::keyClicks(edit, code);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TstFormAdmission : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void codeFieldHasFocusWhenShown();
    void codeAdmitsOnceThenRed();
    void refusedInputAdmitsNothing_data();
    void refusedInputAdmitsNothing();
    void nameListAdmits_data();
    void nameListAdmits();
    void takeBackAndUndo();
    void scannerBurst();
    void unwritableJournalAdmitsNothing();
    void deskNameKeptAndNamesJournal();
    void journalProblemsInStatusBar();
    void doorListMarksAdmitted();

private:
    // The example concert saved into the test's folder (so its tickets have
    // codes and its journal a place), the window on "Einlass".
    void openExample(FormFixture &f);
    void showAdmission(FormFixture &f);
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    QString m_file;
};

void TstFormAdmission::init()
{
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
    m_file = m_folder->dir.filePath(QStringLiteral("konzert.csv"));
}

void TstFormAdmission::cleanup()
{
    m_folder.reset();
}

void TstFormAdmission::openExample(FormFixture &f)
{
    QVERIFY(QFile::copy(example, m_file));
    QString error;
    QVERIFY2(f.model.read(m_file, &error), qPrintable(error));
    QVERIFY2(f.model.save(m_file, &error), qPrintable(error));
    QVERIFY(!f.model.concertId().isEmpty());
    showAdmission(f);
}

void TstFormAdmission::showAdmission(FormFixture &f)
{
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.form->tabs->setCurrentWidget(f.form->admission);
    QTRY_VERIFY(control<SearchField>(f.form, "codeEdit")->hasFocus());
}

void TstFormAdmission::codeFieldHasFocusWhenShown()
{
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(f.form->tabs->tabText(3), QStringLiteral("Einlass"));
    auto *code = control<SearchField>(f.form, "codeEdit");
    for (QWidget *other : {static_cast<QWidget *>(f.form->visitors), static_cast<QWidget *>(f.form->table)}) {
        f.form->tabs->setCurrentWidget(other);
        control<QLineEdit>(f.form, "nameEdit")->setFocus();
        f.form->tabs->setCurrentWidget(f.form->admission);
        QTRY_VERIFY(code->hasFocus());
    }
}

// Müller holds two seats: the code lets both in, shows name and seats in
// green and empties the field; the same code again is red and counts nothing.
void TstFormAdmission::codeAdmitsOnceThenRed()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    const int mueller = indexOf(f.model, QStringLiteral("Müller, Anna"));
    const QString code = f.model.ticketCode(mueller);
    QVERIFY(!code.isEmpty());
    const int expectedBefore = f.model.expectedVisitorCount();

    scan(w, code);
    QCOMPARE(f.model.admittedSeatCount(), 2);
    QVERIFY(shownGreen(w));
    QCOMPARE(headline(w), QStringLiteral("Eingelassen:"));
    QCOMPARE(details(w), QStringLiteral("Müller, Anna\nReihe 1 Platz 3, 4"));
    QVERIFY(control<SearchField>(f.form, "codeEdit")->text().isEmpty());
    QVERIFY(control<QPushButton>(f.form, "takeBackButton")->isVisible());
    QCOMPARE(control<QLabel>(f.form, "admissionFigures")->text(), f.model.admissionFiguresText());
    QCOMPARE(f.model.expectedVisitorCount(), expectedBefore - 1);
    QCOMPARE(control<QLabel>(f.form, "expectedVisitors")->text(),
             QStringLiteral("Noch erwartet: %1 Besucher").arg(expectedBefore - 1));

    // Grouped as printed under the symbol, typed by hand.
    scan(w, ticketcode::grouped(code).toLower());
    QCOMPARE(f.model.admittedSeatCount(), 2);
    QVERIFY(shownRed(w));
    QVERIFY2(headline(w).startsWith(QStringLiteral("Schon eingelassen um ")), qPrintable(headline(w)));
    QVERIFY(details(w).contains(QStringLiteral("Müller, Anna")));
    QVERIFY(!control<QPushButton>(f.form, "takeBackButton")->isVisible());
}

void TstFormAdmission::refusedInputAdmitsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("headline");
    QTest::newRow("wrong check character") << "badcheck" << "Code ungültig";
    QTest::newRow("neighbours swapped") << "swapped" << "Code ungültig";
    QTest::newRow("another concert") << "other" << "Karte für ein anderes Konzert";
    // Offered for sale instead (the door sells it), but not let in.
    QTest::newRow("a seat nobody holds") << "freeseat" << "Platz verkaufen?";
    QTest::newRow("a name nobody has") << "nobody" << "Code ungültig";
    QTest::newRow("very long text") << "long" << "Code ungültig";
    QTest::newRow("pasted paragraph") << "paragraph" << "Code ungültig";
    QTest::newRow("odd characters") << "odd" << "Code ungültig";
}

// Everything that is not the code of a ticket sold for this concert is red,
// counts nothing and leaves nothing to undo; the field is empty again.
void TstFormAdmission::refusedInputAdmitsNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, headline);
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    auto *edit = control<SearchField>(f.form, "codeEdit");
    const QString code = f.model.ticketCode(indexOf(f.model, QStringLiteral("Müller, Anna")));
    const int undoSteps = f.model.undoStack()->count();

    if (kind == QLatin1String("badcheck")) {
        const QString letters = ticketcode::alphabet();
        QString wrong = code;
        wrong[13] = letters.at((letters.indexOf(code.at(13)) + 1) % letters.size());
        scan(w, wrong);
    } else if (kind == QLatin1String("swapped")) {
        QString wrong = code;
        int at = 5;
        while (wrong.at(at) == wrong.at(at + 1))
            ++at;
        std::swap(wrong[at], wrong[at + 1]);
        scan(w, wrong);
    } else if (kind == QLatin1String("other")) {
        QString other = ticketcode::newConcertId();
        while (other == f.model.concertId())
            other = ticketcode::newConcertId();
        scan(w, ticketcode::make(other, ticketcode::Kind::Visitor, 1));
    } else if (kind == QLatin1String("freeseat")) {
        int seat = 1;
        while (f.model.seats().at(seat).visitorId != 0 || f.model.seats().at(seat).number == 0)
            ++seat;
        scan(w, f.model.ticketCode(-seat));
    } else if (kind == QLatin1String("nobody")) {
        scan(w, QStringLiteral("xqxqxq"));
    } else if (kind == QLatin1String("long")) {
        edit->insert(QString(20000, u'A') + code);
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (kind == QLatin1String("paragraph")) {
        edit->insert(QStringLiteral("Liebe Gäste,\nder Einlass beginnt um 18 Uhr.\n") + code + QStringLiteral("\n"));
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        edit->insert(QStringLiteral("\u0000\t\u200b😀ÄÖ%1\r\\\"'<>").arg(code));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(f.model.admittedSeatCount(), 0);
    QCOMPARE(f.model.undoStack()->count(), undoSteps);
    QVERIFY(edit->text().isEmpty());
    if (kind == QLatin1String("freeseat")) {
        QVERIFY(control<QWidget>(&w, "salePanel")->isVisible());
        return;
    }
    QVERIFY(shownRed(w));
    QCOMPARE(::headline(w), headline);
}

void TstFormAdmission::nameListAdmits_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("Enter") << false;
    QTest::newRow("click") << true;
}

// The ticket left at home: the first letters list the visitor with seats
// and whether admitted; Enter or a click lets it in, and the list then
// says so.
void TstFormAdmission::nameListAdmits()
{
    QFETCH(bool, click);
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    auto *edit = control<SearchField>(f.form, "codeEdit");
    auto *list = f.form->admission->findChild<QListWidget *>(QStringLiteral("searchResults"));
    QVERIFY(list);

    QTest::keyClicks(edit, QStringLiteral("schrod"));
    QCOMPARE(edit->shownMatches(), QStringList{QStringLiteral("Schröder, Jürgen – 2 Plätze")});
    if (click) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(0)).center());
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QVERIFY(shownGreen(w));
    QCOMPARE(headline(w), QStringLiteral("Eingelassen:"));
    QCOMPARE(details(w), QStringLiteral("Schröder, Jürgen\nReihe 3 Platz 6, 7"));
    QCOMPARE(f.model.admittedSeatCount(), 2);
    QVERIFY(edit->text().isEmpty());
    // The choice stays on "Einlass".
    QCOMPARE(f.form->tabs->currentWidget(), f.form->admission);

    QTest::keyClicks(edit, QStringLiteral("schrod"));
    QCOMPARE(edit->shownMatches(), QStringList{QStringLiteral("Schröder, Jürgen – 2 Plätze – eingelassen")});
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(shownRed(w));
    QCOMPARE(f.model.admittedSeatCount(), 2);
}

// "Zurücknehmen" takes back what is shown, also on the disk; Ctrl+Z in the
// code field undoes an admission like every change, Ctrl+Y does it again.
void TstFormAdmission::takeBackAndUndo()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    auto *edit = control<SearchField>(f.form, "codeEdit");
    auto *takeBack = control<QPushButton>(f.form, "takeBackButton");
    const QString mueller = f.model.ticketCode(indexOf(f.model, QStringLiteral("Müller, Anna")));
    const QString weiss = f.model.ticketCode(indexOf(f.model, QStringLiteral("Weiß, Käthe")));
    const auto onDisk = [this] {
        ConcertDocument again;
        QString error;
        return again.read(m_file, &error) ? again.admittedSeatCount() : -1;
    };

    scan(w, mueller);
    scan(w, weiss);
    QCOMPARE(f.model.admittedSeatCount(), 3);
    QVERIFY(takeBack->isVisible());
    QTest::mouseClick(takeBack, Qt::LeftButton);
    // Weiß was shown: only her seat is out again.
    QCOMPARE(f.model.admittedSeatCount(), 2);
    QCOMPARE(headline(w), QStringLiteral("Einlass zurückgenommen:"));
    QVERIFY(!takeBack->isVisible());
    QCOMPARE(onDisk(), 2);
    scan(w, weiss);
    QVERIFY(shownGreen(w));
    QCOMPARE(f.model.admittedSeatCount(), 3);

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.model.admittedSeatCount(), 2);
    QCOMPARE(onDisk(), 2);
    QCOMPARE(control<QLabel>(f.form, "admissionFigures")->text(), f.model.admissionFiguresText());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.model.admittedSeatCount(), 3);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.model.admittedSeatCount(), 0);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.model.admittedSeatCount(), 2);
    QCOMPARE(onDisk(), 2);
    QCOMPARE(f.form->tabs->currentWidget(), f.form->admission);
}

// A queue at the door: 100 tickets read at scanner speed, every one undone
// with Ctrl+Z, and all read again: 200 codes through the real field, each
// one green, none lost to the one before.
void TstFormAdmission::scannerBurst()
{
    FormFixture f;
    const int count = 100;
    f.setUp([&](BookingState &s) {
        s.visitors.resize(1);
        int seat = 1;
        for (int i = 1; i <= count; ++i) {
            s.visitors.append(Visitor{i, QStringLiteral("Gast %1").arg(i), QString(), QString()});
            while (s.seats[seat].number == 0)
                ++seat;
            s.seats[seat++].visitorId = i;
        }
    });
    QString error;
    QVERIFY2(f.model.save(m_file, &error), qPrintable(error));
    showAdmission(f);
    TFormMain &w = *f.form;
    auto *edit = control<SearchField>(f.form, "codeEdit");
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << f.model.ticketCode(i);

    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            scan(w, codes.at(i));
            QVERIFY2(headline(w) == QStringLiteral("Eingelassen:"), qPrintable(codes.at(i) + u' ' + headline(w)));
            QCOMPARE(details(w).section(u'\n', 0, 0), QStringLiteral("Gast %1").arg(i + 1));
            QCOMPARE(f.model.admittedSeatCount(), i + 1);
            QVERIFY(edit->text().isEmpty());
        }
        if (round == 0) {
            for (int i = 0; i < count; ++i)
                QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(f.model.admittedSeatCount(), 0);
        }
    }
}

// The journal's place taken by a folder: the door is told in red, nothing
// is admitted and there is no step to undo.
void TstFormAdmission::unwritableJournalAdmitsNothing()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    QVERIFY(QDir().mkpath(f.model.journalPath()));
    const int undoSteps = f.model.undoStack()->count();
    scan(w, f.model.ticketCode(indexOf(f.model, QStringLiteral("Müller, Anna"))));
    QVERIFY(shownRed(w));
    QVERIFY2(headline(w).startsWith(QStringLiteral("Einlass nicht gespeichert")), qPrintable(headline(w)));
    QCOMPARE(f.model.admittedSeatCount(), 0);
    QCOMPARE(f.model.undoStack()->count(), undoSteps);
    QVERIFY(!control<QPushButton>(f.form, "takeBackButton")->isVisible());
}

// "Tür": the desk's name goes into its journal's name and is kept for the
// next start; a name that cannot be part of a file name is refused.
void TstFormAdmission::deskNameKeptAndNamesJournal()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    auto *desk = control<QLineEdit>(f.form, "deskEdit");
    desk->setFocus();
    QTest::keyClicks(desk, QStringLiteral("tuer2"));
    QTest::keyClick(desk, Qt::Key_Return);
    QCOMPARE(f.model.desk(), QStringLiteral("tuer2"));
    QCOMPARE(f.model.journalPath(), m_file + QStringLiteral(".einlass-tuer2"));
    scan(w, f.model.ticketCode(indexOf(f.model, QStringLiteral("Müller, Anna"))));
    QVERIFY(shownGreen(w));
    QVERIFY(QFileInfo::exists(m_file + QStringLiteral(".einlass-tuer2")));

    desk->selectAll();
    QTest::keyClicks(desk, QStringLiteral("../x"));
    QTest::keyClick(desk, Qt::Key_Return);
    QCOMPARE(f.model.desk(), QStringLiteral("tuer2"));
    QCOMPARE(desk->text(), QStringLiteral("tuer2"));

    // The next start takes the kept name.
    ConcertDocument next;
    QTemporaryDir recovery;
    TFormMain again(next, &f.dialogs, &f.printers, recovery.path());
    QCOMPARE(next.desk(), QStringLiteral("tuer2"));
    QCOMPARE(control<QLineEdit>(&again, "deskEdit")->text(), QStringLiteral("tuer2"));
}

// A journal line that cannot be read is said in the status bar, also when
// the operator comes to "Einlass" later.
void TstFormAdmission::journalProblemsInStatusBar()
{
    FormFixture f;
    openExample(f);
    scan(*f.form, f.model.ticketCode(indexOf(f.model, QStringLiteral("Müller, Anna"))));
    QFile journal(f.model.journalPath());
    QVERIFY(journal.open(QIODevice::Append));
    journal.write("Unsinn ohne Tabulator\n");
    journal.close();
    QString error;
    QVERIFY2(f.model.read(m_file, &error), qPrintable(error));
    QVERIFY(!f.model.journalProblems().isEmpty());
    f.form->tabs->setCurrentWidget(f.form->plan);
    f.form->tabs->setCurrentWidget(f.form->admission);
    const QString shown = f.form->statusBar()->currentMessage();
    QVERIFY2(shown.contains(f.model.journalProblems().first()), qPrintable(shown));
    QCOMPARE(f.model.admittedSeatCount(), 2);
}

// The door list printed after the first visitors came in: they are marked,
// the others are not.
void TstFormAdmission::doorListMarksAdmitted()
{
    FormFixture f;
    openExample(f);
    TFormMain &w = *f.form;
    scan(w, f.model.ticketCode(indexOf(f.model, QStringLiteral("Müller, Anna"))));
    scan(w, f.model.ticketCode(-12)); // Weiß's seat ticket
    QCOMPARE(f.model.admittedSeatCount(), 3);
    const QString pdf = m_folder->dir.filePath(QStringLiteral("tuer.pdf"));
    printIntoPdf(w, pdf);
    control<QAction>(&w, "printDoorListAction")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    bool available = false;
    const QString text = pdfText(pdf, &available);
    if (!available)
        QSKIP("pdftotext is not installed");
    const auto lineOf = [&](const QString &name) {
        for (const QString &l : text.split(u'\n'))
            if (l.contains(name))
                return l.simplified();
        return QString();
    };
    // The remark behind the mark may be shortened to its column.
    QVERIFY2(lineOf(QStringLiteral("Müller, Anna"))
                 .startsWith(QStringLiteral("Müller, Anna Brennholm 1/3 1/4 2 45,00 eingelassen; Tel.")),
             qPrintable(lineOf(QStringLiteral("Müller, Anna"))));
    QVERIFY2(lineOf(QStringLiteral("Weiß, Käthe")).contains(QStringLiteral(" 1 20,00 eingelassen; 2")),
             qPrintable(lineOf(QStringLiteral("Weiß, Käthe"))));
    QVERIFY(!lineOf(QStringLiteral("Schröder, Jürgen")).contains(QStringLiteral("eingelassen")));
    QVERIFY(!lineOf(QStringLiteral("Ohm, Familie")).contains(QStringLiteral("eingelassen")));
}

QTEST_MAIN(TstFormAdmission)
#include "tst_form_admission.moc"
