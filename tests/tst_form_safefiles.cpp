// The data file through the window: never replacing what was not read, the
// backup of the last version, no silent '?', files from today's tools, and
// the question before a reading replaces unsaved changes.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testdata.h"
#include "workingdir.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// Every test copies this file into its own folder and never writes to it here; the tests expect it
// to hold 5 visitors and 12 booked seats.
const QString example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");

} // namespace

// Qt Test case for the data file as the main window handles it: each private slot is one test, a
// slot ending in _data fills the rows its partner runs once each, and init gives every test a
// fresh working folder.
class TstFormSafeFiles : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row.
    void init();

    void forgottenReading_data();
    void forgottenReading();
    void fileChangedOnDisk();
    void notADataFile();
    void backupCannotBeWritten();
    void refusedCharactersWhileTyping();
    void unsavableCharactersAsked_data();
    void unsavableCharactersAsked();
    void utf8ListRead();
    void readingAsksAboutUnsavedChanges_data();
    void readingAsksAboutUnsavedChanges();
    void undoneReadingThenSaveKeepsTheOtherFile();
    void saveBeforeReadingGoesToTheConcertsFile();
    void concertsFileOfferedAtNextStart();
    void titleMarksUnsavedChanges_data();
    void titleMarksUnsavedChanges();
    void fileNameWithMarkShownAsItIs();

private:
    // Replaced by each init, which destroys the folder of the previous test at that moment.
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    // Needs init to have run, since it dereferences m_folder.
    QString path(const QString &name) const { return m_folder->dir.filePath(name); }
};

void TstFormSafeFiles::init()
{
    // A fresh folder per test, so the QFile::copy calls below never meet a target that already
    // exists and fail.
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    // If entering the folder fails, the test is not run at all.
    QVERIFY(m_folder->enter());
}

void TstFormSafeFiles::forgottenReading_data()
{
    // The answer the fake dialogs give to the overwrite question.
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

// Started on the example file's name, a visitor added, "Daten sichern"
// without "Daten lesen": asked first, with what the file holds.
void TstFormSafeFiles::forgottenReading()
{
    QFETCH(bool, yes);
    const QString file = path(QStringLiteral("Beispieldaten.csv"));
    // Only the name is typed below, never "Daten lesen", so the program has not read this copy.
    QVERIFY(QFile::copy(example, file));
    // Kept to check either the untouched file or the backup.
    const QByteArray old = fileBytes(file);
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    f.newVisitor(QStringLiteral("Neu"));
    // Only the question that saveData asks is compared, not any asked while setting up.
    f.dialogs.questions.clear();
    f.dialogs.confirmAnswer = yes;
    const bool saved = w.actions->saveData();
    // The counts come from the file on disk (5 visitors, 12 seats), not from the model.
    QCOMPARE(f.dialogs.questions,
             QStringList{QStringLiteral("Die Datei „Beispieldaten.csv“ enthält Daten, die nicht geladen sind "
                                        "(5 Besucher, 12 belegte Plätze). Trotzdem überschreiben?")});
    // saveData reports whether it wrote, so "Nein" must give false.
    QCOMPARE(saved, yes);
    QVERIFY(f.dialogs.errors.isEmpty());
    if (yes) {
        // The file now holds exactly the model, and the former bytes went into the .bak beside it.
        QCOMPARE(fileBytes(file), w.model().serialized());
        QCOMPARE(fileBytes(file + QStringLiteral(".bak")), old);
        // The counts are the model's: the one new visitor and no seats.
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Gesichert: Beispieldaten.csv (1 Besucher, 0 belegte Plätze)"));
        QVERIFY(!w.model().hasUnsavedChanges());
        // Now the file is the program's own: no question the next time.
        f.dialogs.questions.clear();
        // A change is needed so that the second save has something to write.
        control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Neu 2"));
        QVERIFY(w.actions->saveData());
        QVERIFY(f.dialogs.questions.isEmpty());
    } else {
        // Refused: nothing written, not even a backup, and the changes stay unsaved.
        QCOMPARE(fileBytes(file), old);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".bak")));
        QVERIFY(w.model().hasUnsavedChanges());
        // Two entries, since visitors[1] is the first added visitor in these tests: the one at
        // index 0 and "Neu".
        QCOMPARE(f.state.visitors.size(), 2);
    }
}

// Another desk saved into the file after this one read it.
void TstFormSafeFiles::fileChangedOnDisk()
{
    const QString file = path(QStringLiteral("gemeinsam.csv"));
    QVERIFY(QFile::copy(example, file));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    QVERIFY(w.actions->readData());
    f.newVisitor(QStringLiteral("Hier"));
    QVERIFY(w.actions->saveData());
    // Saving into a file this window has read asks no overwrite question.
    QVERIFY(f.dialogs.questions.filter(QStringLiteral("überschreiben")).isEmpty());

    // A second document stands for the other desk, reading and saving the same file.
    ConcertDocument otherDesk;
    QString error;
    QVERIFY(otherDesk.read(file, &error));
    otherDesk.newVisitor();
    QVERIFY(otherDesk.save(file, &error));
    // The other desk's version, which the refused save below must leave as it is.
    const QByteArray theirs = fileBytes(file);

    // A fresh change, so there is something to save again.
    control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Hier 2"));
    f.dialogs.confirmAnswer = false;
    QVERIFY(!w.actions->saveData());
    // Seven visitors: the five of the example, "Hier" from this desk and one from the other; the
    // seats stay at 12.
    QCOMPARE(f.dialogs.questions.last(),
             QStringLiteral("Die Datei „gemeinsam.csv“ enthält Daten, die nicht geladen sind (7 Besucher, 12 belegte "
                            "Plätze). Trotzdem überschreiben?"));
    QCOMPARE(fileBytes(file), theirs);
}

void TstFormSafeFiles::notADataFile()
{
    const QString file = path(QStringLiteral("notizen.csv"));
    // Text that is not in the data format, written as raw bytes.
    QVERIFY(writeFileBytes(file, "Einkaufsliste\r\nBrot\r\n"));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    // No visitor is added: even without changes, saving over a file never read asks first.
    f.dialogs.confirmAnswer = false;
    QVERIFY(!w.actions->saveData());
    // Unlike in forgottenReading, this question names no counts.
    QCOMPARE(f.dialogs.questions,
             QStringList{QStringLiteral("Die Datei „notizen.csv“ wurde nicht von diesem Programm gelesen. Trotzdem "
                                        "überschreiben?")});
    QCOMPARE(fileBytes(file), QByteArray("Einkaufsliste\r\nBrot\r\n"));
}

// If the last version cannot be kept, nothing is saved and the error says
// why.
void TstFormSafeFiles::backupCannotBeWritten()
{
    // The file does not exist yet, so the first save asks nothing and creates it.
    const QString file = path(QStringLiteral("daten.csv"));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    f.newVisitor(QStringLiteral("Erst"));
    QVERIFY(w.actions->saveData());
    const QByteArray first = fileBytes(file);
    // A directory with a subdirectory now stands where the backup must go.
    QVERIFY(QDir().mkpath(file + QStringLiteral(".bak/belegt")));

    control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Zweit"));
    // Cleared so that a success message after the failed save would show.
    w.statusBar()->clearMessage();
    QVERIFY(!w.actions->saveData());
    // Exactly one error, and it names the backup, not the data file.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().startsWith(QStringLiteral("Sicherungskopie „daten.csv.bak“")),
             qPrintable(f.dialogs.errors.first()));
    // The data file keeps the first version, and the change stays pending.
    QCOMPARE(fileBytes(file), first);
    QVERIFY(w.model().hasUnsavedChanges());
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
}

// Characters the file cannot hold are refused while typing; ';' only in the
// remark.
void TstFormSafeFiles::refusedCharactersWhileTyping()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // Shown and active, so that the typed keys reach the focused edit.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // An empty visitor whose fields the three edits below change.
    f.newVisitor(QString());
    // Each case pairs what is typed with what the edit keeps: "Ł", "☺" and "☎" are dropped, "ü",
    // "ó" and "€" stay, and ';' is dropped in the name but kept in the remark.
    const struct
    {
        QLineEdit *edit;
        QString typed, kept;
    } cases[] = {
        {control<QLineEdit>(&w, "nameEdit"), QStringLiteral("Łukasz Müller;"), QStringLiteral("ukasz Müller")},
        {control<QLineEdit>(&w, "placeEdit"), QStringLiteral("Kraków ☺ €"), QStringLiteral("Kraków  €")},
        {control<QLineEdit>(&w, "remarkEdit"), QStringLiteral("Tel. ☎ 12; Mail"), QStringLiteral("Tel.  12; Mail")},
    };
    for (const auto &c : cases) {
        c.edit->setFocus();
        // Types key by key, so the refusal happens while typing, not afterwards.
        typeText(c.edit, c.typed);
        QCOMPARE(c.edit->text(), c.kept);
    }
    // The model holds what the edit kept.
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("ukasz Müller"));
    QCOMPARE(f.state.visitors[1].remark, QStringLiteral("Tel.  12; Mail"));
}

void TstFormSafeFiles::unsavableCharactersAsked_data()
{
    // Whether the text goes out through the table export or the data save.
    QTest::addColumn<bool>("exportTable");
    // The answer to the question about characters that turn into '?'.
    QTest::addColumn<bool>("yes");
    QTest::newRow("save, Ja") << false << true;
    QTest::newRow("save, Nein") << false << false;
    QTest::newRow("table, Ja") << true << true;
    QTest::newRow("table, Nein") << true << false;
}

// A name that came in through a file and that the code page cannot hold is
// not turned into '?' without a question.
void TstFormSafeFiles::unsavableCharactersAsked()
{
    QFETCH(bool, exportTable);
    QFETCH(bool, yes);
    const QString list = path(QStringLiteral("liste.txt"));
    // A list of ';'-separated rows in UTF-8, so "Ł" and "Ż" come in unchanged, unlike when typed.
    QVERIFY(writeFileBytes(list, QStringLiteral("Łukasz Żak;Kraków;;2\r\nAnna;Au;;1\r\n").toUtf8()));
    const QString file = path(QStringLiteral("daten.csv"));
    FormFixture f;
    TFormMain &w = *f.form;
    // The list is read by its name; reading is not the path these tests refuse.
    control<QLineEdit>(&w, "fileNameEdit")->setText(list);
    QVERIFY(w.actions->readData());
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Łukasz Żak"));
    f.dialogs.confirmAnswer = yes;
    // Two characters are counted, "Ł" and "Ż"; the "ó" of "Kraków" can be held and is not counted.
    const QString question = QStringLiteral("2 Zeichen können in dieser Datei nicht gespeichert werden und werden zu "
                                            "„?“ (zum Beispiel in „Łukasz Żak“). Trotzdem sichern?");
    if (exportTable) {
        w.tabs->setCurrentWidget(w.table);
        // exportTable returns the answer, and the table file exists only after "Ja".
        QCOMPARE(w.table->exportTable(), yes);
        QCOMPARE(f.dialogs.questions.last(), question);
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("Tabelle.txt"))), yes);
    } else {
        // A new data file, so no overwrite question comes before the one about characters.
        control<QLineEdit>(&w, "fileNameEdit")->setText(file);
        QCOMPARE(w.actions->saveData(), yes);
        QCOMPARE(f.dialogs.questions.last(), question);
        QCOMPARE(QFileInfo::exists(file), yes);
        if (yes)
            QVERIFY(fileBytes(file).startsWith("1;?ukasz ?ak;Krak\xF3w;"));
    }
}

// A visitor list saved by a spreadsheet as UTF-8 with its mark.
void TstFormSafeFiles::utf8ListRead()
{
    const QString list = path(QStringLiteral("tabelle.txt"));
    // The UTF-8 byte order mark is put before the row, as spreadsheets write it.
    QVERIFY(writeFileBytes(list, QByteArray("\xEF\xBB\xBF") + QStringLiteral("Müller;Öhringen;;3\r\n").toUtf8()));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(list);
    QVERIFY(w.actions->readData());
    // The mark is not part of the first name, and the place "Öhringen" is decoded from UTF-8.
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Müller"));
    QCOMPARE(f.state.visitors[1].place, QStringLiteral("Öhringen"));
    // The read visitor is also the one shown in the form.
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Müller"));
}

void TstFormSafeFiles::readingAsksAboutUnsavedChanges_data()
{
    // The answer to "Vor dem Lesen sichern?", as an int since QTest data holds it that way.
    QTest::addColumn<int>("answer");
    // Whether the other file ends up read.
    QTest::addColumn<bool>("read");
    // Whether the unsaved data went into "meine.csv" first.
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("Ja") << int(UserDialogs::Save) << true << true;
    QTest::newRow("Nein") << int(UserDialogs::Discard) << true << false;
    QTest::newRow("Abbrechen") << int(UserDialogs::Cancel) << false << false;
}

void TstFormSafeFiles::readingAsksAboutUnsavedChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, read);
    QFETCH(bool, savedFirst);
    // Does not exist yet, so only the "Ja" row creates it.
    const QString mine = path(QStringLiteral("meine.csv"));
    const QString other = path(QStringLiteral("andere.csv"));
    QVERIFY(QFile::copy(example, other));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(mine);
    f.newVisitor(QStringLiteral("Ungesichert"));
    f.dialogs.saveAnswer = UserDialogs::SaveAnswer(answer);
    // The file the open dialog returns after the double click.
    f.dialogs.openAnswer = other;
    // The double click on the file name opens the dialog, but only after the question about the
    // unsaved change.
    QTest::mouseDClick(control<QLineEdit>(&w, "fileNameEdit"), Qt::LeftButton);
    QCOMPARE(f.dialogs.questions.last(), QStringLiteral("Daten wurden geändert. Vor dem Lesen sichern?"));
    QCOMPARE(QFileInfo::exists(mine), savedFirst);
    // Six entries after reading: the one at index 0 and the example's five; otherwise index 0 and
    // "Ungesichert".
    QCOMPARE(f.state.visitors.size(), read ? 6 : 2);
    // "Abbrechen" leaves both the model and the typed name as they were.
    QCOMPARE(control<QLineEdit>(&w, "fileNameEdit")->text(), read ? other : mine);

    // Without changes nothing is asked.
    f.dialogs.questions.clear();
    // After a reading nothing is unsaved, so the button reads again without asking; after
    // "Abbrechen" the change is still pending and this check would not hold.
    if (read) {
        QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
        QVERIFY(f.dialogs.questions.isEmpty());
    }
}

// Read the concert, read another file, undo the reading, save: the concert
// goes back into its own file, and the other file keeps its visitors.
void TstFormSafeFiles::undoneReadingThenSaveKeepsTheOtherFile()
{
    const QString mine = path(QStringLiteral("konzert.csv"));
    const QString other = path(QStringLiteral("andere.csv"));
    QVERIFY(QFile::copy(example, mine));
    {
        // Scoped so the document is gone before the window exists; it only writes the
        // eight-visitor file.
        ConcertDocument d;
        for (int i = 0; i < 8; ++i)
            d.newVisitor();
        QString error;
        QVERIFY(d.save(other, &error));
    }
    const QByteArray otherBytes = fileBytes(other);
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(mine);
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    control<QLineEdit>(&w, "fileNameEdit")->setText(other);
    // The second reading replaces the first; no change is pending, so nothing is asked.
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    QCOMPARE(f.model.visitorCount(), 8);
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("andere.csv")));
    // Undoing the reading brings back the concert's five visitors, its file name and title, and
    // the saved state.
    w.undo();
    QCOMPARE(f.model.visitorCount(), 5);
    QCOMPARE(control<QLineEdit>(&w, "fileNameEdit")->text(), mine);
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("konzert.csv")));
    QVERIFY(!w.isWindowModified());
    f.dialogs.confirmAnswer = false; // any question about replacing a file is answered "Nein"
    QTest::mouseClick(control<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    // The save goes to "konzert.csv", the file it came from, so no overwrite question is asked at
    // all.
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(fileBytes(other), otherBytes);
    QCOMPARE(fileBytes(mine), f.model.serialized());
}

// With a visitor list's name typed and unsaved changes, "Daten lesen" offers
// to save the concert into its own file, never into the list about to be read.
void TstFormSafeFiles::saveBeforeReadingGoesToTheConcertsFile()
{
    const QString mine = path(QStringLiteral("konzert.csv"));
    const QString list = path(QStringLiteral("Vorbestellungen.txt"));
    QVERIFY(QFile::copy(example, mine));
    {
        QFile out(list);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Two rows in the list format, written as raw bytes.
        out.write("Christiansen, Anna;Husum;;2\r\nHansen, Maike;Kiel;;1\r\n");
    }
    const QByteArray listBytes = fileBytes(list);
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(mine);
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    f.newVisitor(QStringLiteral("Ungesichert"));
    // The unsaved change is what makes the reading offer a save.
    QVERIFY(w.isWindowModified());
    control<QLineEdit>(&w, "fileNameEdit")->setText(list);
    f.dialogs.chooseAnswer = 1; // "Ersetzen": the shown visitors go, so saving them is offered
    f.dialogs.saveAnswer = UserDialogs::Save;
    // This click asks which way to read, then whether to save, saves, and only then reads the
    // list.
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    // The list is not overwritten by the concert.
    QCOMPARE(fileBytes(list), listBytes);
    QVERIFY(fileBytes(mine).contains("Ungesichert"));
    // After "Ersetzen" only the list's two visitors remain, yet the model's file is still the
    // concert's.
    QCOMPARE(f.model.visitorCount(), 2);
    QCOMPARE(f.model.fileName(), mine);

    // A concert that was never in a file, with the list's name typed: the
    // operator is asked where it goes.
    FormFixture g;
    // This window never read or saved a file, so only the list's name is known.
    control<QLineEdit>(g.form, "fileNameEdit")->setText(list);
    g.newVisitor(QStringLiteral("Neu"));
    g.dialogs.saveAnswer = UserDialogs::Save;
    g.dialogs.saveAsAnswer = path(QStringLiteral("neu.csv"));
    QTest::mouseClick(control<QPushButton>(g.form, "readButton"), Qt::LeftButton);
    // Only "Speichern unter" can place the concert, here into neu.csv, so the list stays
    // untouched.
    QVERIFY(g.dialogs.questions.contains(QStringLiteral("Speichern unter")));
    QCOMPARE(fileBytes(list), listBytes);
    QVERIFY(fileBytes(path(QStringLiteral("neu.csv"))).contains("Neu"));
}

// The next start names the concert's file in "Dateiname" and its title,
// without reading it by itself.
void TstFormSafeFiles::concertsFileOfferedAtNextStart()
{
    const QString mine = path(QStringLiteral("konzert.csv"));
    QVERIFY(QFile::copy(example, mine));
    FormFixture f;
    control<QLineEdit>(f.form, "fileNameEdit")->setText(mine);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QCOMPARE(f.model.visitorCount(), 5);
    // close succeeds, since nothing is unsaved and no question holds it open.
    QVERIFY(f.form->close());

    ConcertDocument next;
    // A second window on an empty document, sharing the first one's fake dialogs, printers and
    // recovery folder.
    TFormMain second(next, &f.dialogs, &f.printers, f.recoveryDir.path());
    // The name comes back as an absolute path.
    QCOMPARE(control<QLineEdit>(&second, "fileNameEdit")->text(), QFileInfo(mine).absoluteFilePath());
    // Only named: the document stays empty until "Daten lesen" is clicked.
    QCOMPARE(next.visitorCount(), 0);
    QTest::mouseClick(control<QPushButton>(&second, "readButton"), Qt::LeftButton);
    QCOMPARE(next.visitorCount(), 5);
    QVERIFY(second.windowTitle().startsWith(QStringLiteral("konzert.csv")));
}

void TstFormSafeFiles::titleMarksUnsavedChanges_data()
{
    // The number chooses the case in the switch below.
    QTest::addColumn<int>("change");
    QTest::newRow("a seat reserved") << 0;
    QTest::newRow("a seat's price") << 1;
    QTest::newRow("the seating") << 3;
    QTest::newRow("a name typed") << 4;
}

// The title's mark follows every change, its undo and redo, and the save:
// not only changes of the file.
void TstFormSafeFiles::titleMarksUnsavedChanges()
{
    QFETCH(int, change);
    const QString mine = path(QStringLiteral("konzert.csv"));
    QVERIFY(QFile::copy(example, mine));
    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(mine);
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    // Freshly read, so the mark is off before any change.
    QVERIFY(!w.isWindowModified());
    switch (change) {
    case 0: {
        int seat = 1;
        // The first seat from 1 with no visitor; this expects the example to leave one free.
        while (f.model.seats()[seat].visitorId != 0)
            ++seat;
        // A right click in reserve mode reserves that free seat.
        f.model.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode);
        break;
    }
    // A price change is not a visitor change, and it still must set the mark.
    case 1: f.model.setSeatPrice(100, 3.5); break;
    // Changing the seating through the combo box is a change of its own.
    case 3: control<QComboBox>(&w, "variantBox")->setCurrentIndex(hall::FewChairs); break;
    case 4: control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Neu, Name")); break;
    }
    QVERIFY(f.model.hasUnsavedChanges());
    QVERIFY(w.isWindowModified());
    // Undo back to the read state clears the mark, and redo sets it again.
    w.undo();
    QVERIFY(!w.isWindowModified());
    w.redo();
    QVERIFY(w.isWindowModified());
    // Saving clears the mark as well.
    QTest::mouseClick(control<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    QVERIFY(!w.isWindowModified());
}

// "[*]" in a file's name is the name, not the place of the unsaved mark:
// the title the desktop shows holds it as it is, changed or not.
void TstFormSafeFiles::fileNameWithMarkShownAsItIs()
{
    // A name holding "[*]", the placeholder Qt's window title uses for the modified mark.
    const QString odd = path(QStringLiteral("Konzert [*] Mai.csv"));
    QVERIFY(QFile::copy(example, odd));
    FormFixture f;
    TFormMain &w = *f.form;
    // Creates the native window, so that windowHandle() exists and carries the title the desktop
    // shows.
    w.winId(); // the title the desktop gets is the native window's
    control<QLineEdit>(&w, "fileNameEdit")->setText(odd);
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    // "[*]" stays in the title as text, not taken as the place of the mark.
    QCOMPARE(w.windowHandle()->title(), QStringLiteral("Konzert [*] Mai.csv – Platzverwaltung Auenkapelle"));
    f.newVisitor(QStringLiteral("Neu"));
    // When changed, the mark is a '*' right after the file name.
    QCOMPARE(w.windowHandle()->title(), QStringLiteral("Konzert [*] Mai.csv* – Platzverwaltung Auenkapelle"));
}

// Creates the application and runs every test slot in order.
QTEST_MAIN(TstFormSafeFiles)
#include "tst_form_safefiles.moc"
