// The data file, the booking figures, the visitor order and the question
// before closing, driven through the real window.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testdata.h"

#include "halllayout.h"
#include "wholenumberbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// An own data file with visitors numbered 1..count named "Gast 1" .. and the
// given seat lines (all 180 free at 20 when empty).
QByteArray dataFile(int count, const QByteArray &seatPart = QByteArray())
{
    // The visitor lines come first, then a line of three asterisks, then the seat lines. The
    // default null seatPart gives 180 free seats at 20,00, written with a decimal comma and CR LF,
    // the way a saved file looks.
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += QByteArray::number(i) + ";Gast " + QByteArray::number(i) + ";Ort;\r\n";
    out += "***\r\n";
    // A caller's seatPart replaces the generated seat lines completely. This lets the read tests
    // feed too few or malformed seat lines after a valid visitor part.
    if (!seatPart.isNull())
        return out + seatPart;
    for (int i = 1; i <= 180; ++i)
        out += QByteArray::number(i) + " 0 1 1 1 20,00\r\n";
    return out;
}

// Splits the summary view's text into lines. The tests then read lines with value(n), which gives
// an empty string instead of failing when the memo has fewer lines.
QStringList memoLines(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(u'\n');
}

// Everything of memory a failed command must leave alone.
struct Snapshot
{
    // Visitors are compared field by field in operator==, so the id, name, place and remark of
    // every entry must match, including the entry at index 0.
    VisitorList visitors;
    // Holds each seat's visitor number, in seat order, copied out of the state's seats together
    // with the matching price below.
    QVector<qint32> visitorId;
    QVector<float> euro;
    int current = 0;
    // The spin box value and the name edit are kept apart from currentIndex. A failed command must
    // leave both the model's choice and what the window shows unchanged.
    int spin = 0;
    QString name;
    QString memo;

    // Takes everything from the live fixture at the moment of the call. Tests take it just before
    // the command under test and compare it afterwards.
    static Snapshot of(const FormFixture &f)
    {
        Snapshot s;
        s.visitors = f.state.visitors;
        for (const Seat &p : f.state.seats) {
            s.visitorId.append(p.visitorId);
            s.euro.append(p.price);
        }
        s.current = f.state.currentIndex;
        s.spin = control<WholeNumberBox>(f.form, "visitorNumberBox")->value();
        s.name = control<QLineEdit>(f.form, "nameEdit")->text();
        s.memo = control<QPlainTextEdit>(f.form, "summaryView")->toPlainText();
        return s;
    }
    bool operator==(const Snapshot &o) const
    {
        if (visitors.size() != o.visitors.size())
            return false;
        for (int i = 0; i < visitors.size(); ++i) {
            const Visitor &a = visitors[i], &b = o.visitors[i];
            if (a.id != b.id || a.name != b.name || a.place != b.place || a.remark != b.remark)
                return false;
        }
        // Compares the whole summary text, so a refresh that writes different figures also counts
        // as a change.
        return visitorId == o.visitorId && euro == o.euro && current == o.current && spin == o.spin
            && name == o.name && memo == o.memo;
    }
};

// Two visitors with bookings and one seat priced by hand.
void fillRegister(FormFixture &f)
{
    // The first visitor's name, place and remark hold umlauts, ß and the euro sign. Saving has to
    // encode them, and reading has to decode them back.
    f.newVisitor(QStringLiteral("Jörg Müßig"));
    control<QLineEdit>(f.form, "placeEdit")->setText(QStringLiteral("Öhringen"));
    control<QLineEdit>(f.form, "remarkEdit")->setText(QStringLiteral("zahlt 5 €"));
    f.newVisitor(QStringLiteral("Anna"));
    // Seat 17 goes to visitor 1 and seat 18 to visitor 2. Seat 18 also gets 8.5 in place of 20,
    // which later gives 20,00 + 8,50 = 28,50 in the summary.
    f.setUp([&](BookingState &s) { s.seats[17].visitorId = 1; });
    f.setUp([&](BookingState &s) { s.seats[18].visitorId = 2; });
    f.setUp([&](BookingState &s) { s.seats[18].price = 8.5f; });
}

} // namespace

// Qt Test calls init before each private slot and cleanup after it. Every test therefore runs in
// its own empty temporary directory, which is also the working directory.
class TstFormFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveAndReadRoundTrip();
    void readingPastSpinBoxBound_data();
    void readingPastSpinBoxBound();
    void importReplacingFreesSeats();
    void openDialogChoosesFile();
    void failedReadChangesNothing_data();
    void failedReadChangesNothing();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void summaryRefreshPoints();
    void nothingShownOfVisitorsGone_data();
    void nothingShownOfVisitorsGone();
    void sortKeepsShownVisitorCurrent_data();
    void sortKeepsShownVisitorCurrent();
    void closeAsksOnlyWithChanges_data();
    void closeAsksOnlyWithChanges();

private:
    // Created fresh in init and deleted in cleanup. path() may only be used between the two.
    QTemporaryDir *m_dir = nullptr;
    QString m_oldCwd;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TstFormFiles::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The old working directory is saved before the change, so cleanup can put it back.
    m_oldCwd = QDir::currentPath();
    // Tickets are painted on every selection; give them their template.
    QFile::copy(QStringLiteral(PV_ASSETS_DIR "/EKarteLeer.jpg"), path(QStringLiteral("EKarteLeer.jpg")));
    QDir::setCurrent(m_dir->path());
}

void TstFormFiles::cleanup()
{
    // The working directory goes back first, so the process no longer stands inside the directory
    // that deleting m_dir removes.
    QDir::setCurrent(m_oldCwd);
    delete m_dir;
    m_dir = nullptr;
}

void TstFormFiles::saveAndReadRoundTrip()
{
    // Saving and reading use two separate windows. The inner block destroys the first fixture
    // before the second reads, so nothing can carry over in memory.
    const QString file = path(QStringLiteral("konzert.csv"));
    {
        FormFixture f;
        fillRegister(f);
        control<QLineEdit>(f.form, "fileNameEdit")->setText(file);
        QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
        const QByteArray bytes = fileBytes(file);
        // cp1252 with CR LF: "ö" is 0xF6, "ß" 0xDF, "€" 0x80.
        QVERIFY(bytes.startsWith("1;J\xF6rg M\xFC\xDFig;\xD6hringen;zahlt 5 \x80\r\n2;Anna;;\r\n***\r\n"));
        // Each seat line gets its price right-aligned to five characters. That is why 8,50 has a
        // leading space after the fourth number, while 20,00 fills the field.
        QVERIFY(bytes.contains("\r\n17 1 2 9 1 20,00\r\n18 2 2 10 1  8,50\r\n"));
        // The last seat, then the concert's identity on a line of its own.
        QVERIFY(bytes.endsWith("\r\n180 0 15 11 3 20,00\r\nKonzert;" + f.form->model().concertId().toLatin1() + "\r\n"));
    }

    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    // Three entries for two visitors read: index 0 holds an entry with id 0 ahead of the real
    // visitors, as the sort test also checks.
    QCOMPARE(f.state.visitors.size(), 3);
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Jörg Müßig"));
    QCOMPARE(f.state.visitors[1].place, QStringLiteral("Öhringen"));
    QCOMPARE(f.state.visitors[1].remark, QStringLiteral("zahlt 5 €"));
    QCOMPARE(f.state.visitors[2].id, 2);
    QCOMPARE(f.state.seats[17].visitorId, 1);
    QCOMPARE(f.state.seats[18].visitorId, 2);
    // Showing the last visitor keeps the price read for the single seat.
    QCOMPARE(f.state.seats[18].price, 8.5f);
    // After reading, the window shows the last visitor, index 2, in the model, the spin box and
    // the name edit alike.
    QCOMPARE(f.state.currentIndex, 2);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 2);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Anna"));
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  2 Besucher   2 Plätze belegt Frei 178"));
    // 28,50 is one seat at 20,00 plus seat 18 at the 8,50 that was read back.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(3), QStringLiteral("28,50 Euro Eintrittsgeld"));
    // A successful read marks the data as saved.
    QVERIFY(!w.model().hasUnsavedChanges());
}

void TstFormFiles::readingPastSpinBoxBound_data()
{
    // Both rows read the same 250-visitor file. They differ only in how the second window is told
    // to read it.
    QTest::addColumn<bool>("throughDialog");
    QTest::newRow("Daten lesen") << false;
    QTest::newRow("double click on the name") << true;
}

void TstFormFiles::readingPastSpinBoxBound()
{
    QFETCH(bool, throughDialog);
    const QString file = path(QStringLiteral("viele.csv"));
    QVERIFY(writeFileBytes(file, dataFile(250)));
    FormFixture f;
    TFormMain &w = *f.form;
    // The box is limited to 200, yet the file has 250 visitors. The test shows that reading still
    // reaches visitor 250.
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->maximum(), 200);

    // One reading ends on the last visitor, past the box's designed bound.
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    // Calls the read action directly, with no click, and checks its result. The second window
    // below goes through the user's path.
    QVERIFY(w.actions->readData());
    QCOMPARE(f.state.currentIndex, 250);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Gast 250"));

    // The same through the button or the file dialog, from a fresh window.
    FormFixture g;
    if (throughDialog) {
        // With openAnswer set, the double click on the file name opens the dialog, takes this file
        // and reads it right away.
        g.dialogs.openAnswer = file;
        QTest::mouseDClick(control<QLineEdit>(g.form, "fileNameEdit"), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(g.form, "fileNameEdit")->text(), file);
    } else {
        control<QLineEdit>(g.form, "fileNameEdit")->setText(file);
        QTest::mouseClick(control<QPushButton>(g.form, "readButton"), Qt::LeftButton);
    }
    QVERIFY(g.dialogs.errors.isEmpty());
    // 251 entries: the 250 visitors plus the entry at index 0.
    QCOMPARE(g.state.visitors.size(), 251);
    QCOMPARE(g.state.currentIndex, 250);
    QCOMPARE(control<WholeNumberBox>(g.form, "visitorNumberBox")->value(), 250);
    QCOMPARE(control<QLineEdit>(g.form, "nameEdit")->text(), QStringLiteral("Gast 250"));
    QCOMPARE(control<WholeNumberBox>(g.form, "idBox")->value(), 250);
    // An edit reaches the visitor shown.
    control<QLineEdit>(g.form, "remarkEdit")->setText(QStringLiteral("neu"));
    // Checks that visitor 250 is really the current one in the model, not only shown, by editing
    // it through the window.
    QCOMPARE(g.state.visitors[250].remark, QStringLiteral("neu"));
}

void TstFormFiles::importReplacingFreesSeats()
{
    const QString file = path(QStringLiteral("liste.txt"));
    // A plain list, not a data file: it has no separator line and semicolon-separated name, place,
    // phone and ticket count. The second line encodes ü as a single byte, the blank line still
    // becomes a visitor, and the last line ends in LF alone.
    QVERIFY(writeFileBytes(file, "Muster;Dorf;Tel. 12;4\r\nM\xFCller;Au\r\n\r\nZeder;Berg;;2;x\n"));
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("alt"));
    f.setUp([&](BookingState &s) { s.seats[5].visitorId = 1; });
    f.setUp([&](BookingState &s) { s.seats[5].price = 11.0f; });
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    // Two answers are queued. The first one discards the unsaved visitor added above, and the
    // chooser's answer 1 picks replacing over adding.
    f.dialogs.saveAnswer = UserDialogs::Discard; // the changes before the import
    f.dialogs.chooseAnswer = 1;                  // "Ersetzen"
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.isEmpty());
    // Five entries: index 0 plus one visitor for each of the four lines, the blank one included.
    QCOMPARE(f.state.visitors.size(), 5);
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Muster"));
    // The remark joins the third field, " : ", the fourth field and " Karten". So "Tel. 12" and
    // "4" give "Tel. 12 : 4 Karten".
    QCOMPARE(f.state.visitors[1].remark, QStringLiteral("Tel. 12 : 4 Karten"));
    QCOMPARE(f.state.visitors[2].name, QStringLiteral("Müller"));
    // Fields that are missing leave both sides empty, giving " :  Karten" for lines with only a
    // name and place, and for the blank line.
    QCOMPARE(f.state.visitors[2].remark, QStringLiteral(" :  Karten"));
    QCOMPARE(f.state.visitors[3].remark, QStringLiteral(" :  Karten"));
    // Everything after the third separator stays together as the count, so "2;x" goes into the
    // remark unchanged.
    QCOMPARE(f.state.visitors[4].remark, QStringLiteral(" : 2;x Karten"));
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(f.state.visitors[i].id, i);
    // The booked seat is freed, not handed to the list's first visitor; its
    // price stays.
    QCOMPARE(f.state.seats[5].visitorId, 0);
    // Replacing the visitors clears the seat's visitor number but keeps its hand-set price of 11.
    QCOMPARE(f.state.seats[5].price, 11.0f);
    // The last imported visitor, index 4, is shown afterwards, as after an ordinary read.
    QCOMPARE(f.state.currentIndex, 4);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Zeder"));
}

void TstFormFiles::openDialogChoosesFile()
{
    // The upper-case extension shows that the dialog's choice is read as a data file whatever the
    // case of its ending.
    const QString file = path(QStringLiteral("gewaehlt.CSV"));
    QVERIFY(writeFileBytes(file, dataFile(3)));
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("bleibt"));

    // Cancel: the name and everything else stay.
    f.dialogs.openAnswer.clear();
    const Snapshot before = Snapshot::of(f);
    QTest::mouseDClick(control<QLineEdit>(&w, "fileNameEdit"), Qt::LeftButton);
    // Cancelling keeps the field's earlier text, Beispieldaten.csv.
    QCOMPARE(control<QLineEdit>(&w, "fileNameEdit")->text(), QStringLiteral("Beispieldaten.csv"));
    QVERIFY(Snapshot::of(f) == before);
    QVERIFY(f.dialogs.errors.isEmpty());

    f.dialogs.openAnswer = file;
    // The visitor "bleibt" is still unsaved, so reading asks first, and this answer discards it.
    f.dialogs.saveAnswer = UserDialogs::Discard;
    QTest::mouseDClick(control<QLineEdit>(&w, "fileNameEdit"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>(&w, "fileNameEdit")->text(), file);
    QCOMPARE(f.state.visitors.size(), 4);
    QCOMPARE(f.state.currentIndex, 3);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Gast 3"));
    // Three visitors from the file, with every seat free, since dataFile's default seat lines book
    // none.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  3 Besucher   0 Plätze belegt Frei 180"));
}

void TstFormFiles::failedReadChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // An empty content writes no file at all. That gives the missing-file case.
    QTest::newRow("missing file") << "fehlt.csv" << QByteArray() << "Datei nicht gefunden.";
    QTest::newRow("no separator line") << "ohne.csv" << QByteArray("1;A;B;\r\n2;C;D;\r\n")
                                       << "Versuch hinter dem Dateiende zu lesen.";
    // The visitor part is valid, but the file ends after the first seat line. Reading the next
    // price then finds nothing.
    QTest::newRow("too few seat lines") << "kurz.csv" << dataFile(2, "1 1 1 1 1 20,00\r\n")
                                        << "'' ist kein gültiger Gleitkommawert.";
    QByteArray seats;
    // All 180 lines are valid except seat 17, whose price uses a point instead of the decimal
    // comma expected.
    for (int i = 1; i <= 180; ++i)
        seats += i == 17 ? QByteArray("17 3 2 5 2 8.50\r\n") : QByteArray::number(i) + " 0 1 1 1 20,00\r\n";
    QTest::newRow("point as separator") << "punkt.csv" << dataFile(3, seats)
                                        << "' 8.50' ist kein gültiger Gleitkommawert.";
    QTest::newRow("letters for a number") << "zahl.csv" << dataFile(1, "1 x 1 1 1 20,00\r\n")
                                          << "Ungültige numerische Eingabe.";
    // The content "dir" is a marker: the test body creates a directory under that name instead of
    // a file.
    QTest::newRow("directory") << "ordner.csv" << QByteArray("dir") << "„ordner.csv“ ist keine gewöhnliche Datei.";
}

void TstFormFiles::failedReadChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString file = path(name);
    // Only the marker text makes a directory. Any other non-empty content is written as the file's
    // bytes.
    if (content == "dir")
        QVERIFY(QDir().mkpath(file));
    else if (!content.isEmpty())
        QVERIFY(writeFileBytes(file, content));

    FormFixture f;
    TFormMain &w = *f.form;
    fillRegister(f);
    // Shows visitor 1 before the snapshot, so the check below proves that the shown visitor
    // survives the failed read.
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    const Snapshot before = Snapshot::of(f);
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    // fillRegister left unsaved changes, so reading asks first. Discarding lets the read go ahead
    // and fail on the file itself.
    f.dialogs.saveAnswer = UserDialogs::Discard;
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    // Exactly one error is reported, the one given for the row, and nothing else.
    QCOMPARE(f.dialogs.errors, QStringList{message});
    QVERIFY(Snapshot::of(f) == before);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Jörg Müßig"));
    // The failed reading did not count as a reading: the changes are unsaved.
    QVERIFY(w.model().hasUnsavedChanges());
}

void TstFormFiles::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Saving to an existing directory's name must fail, and the directory must stay as it is, as
    // checked below.
    QTest::newRow("directory as target") << "ordner" << "Dateizugriff verweigert.";
    // The target's parent is the regular file datei.csv, which cannot hold a file.
    QTest::newRow("below a regular file") << "datei.csv/daten.csv" << "Ungültiger Dateiname.";
}

void TstFormFiles::failedSaveChangesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QVERIFY(QDir().mkpath(path(QStringLiteral("ordner"))));
    const QByteArray old = dataFile(1);
    // A real data file that must come out of the failed save byte for byte the same.
    QVERIFY(writeFileBytes(path(QStringLiteral("datei.csv")), old));

    FormFixture f;
    TFormMain &w = *f.form;
    fillRegister(f);
    const Snapshot before = Snapshot::of(f);
    control<QLineEdit>(&w, "fileNameEdit")->setText(path(target));
    QTest::mouseClick(control<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    // The failed save reports its single message and changes neither memory nor the window.
    QCOMPARE(f.dialogs.errors, QStringList{message});
    QVERIFY(Snapshot::of(f) == before);
    QCOMPARE(fileBytes(path(QStringLiteral("datei.csv"))), old);
    QVERIFY(QFileInfo(path(QStringLiteral("ordner"))).isDir());
    // The changes made by fillRegister count as unsaved after a failed save.
    QVERIFY(w.model().hasUnsavedChanges());
}

void TstFormFiles::summaryRefreshPoints()
{
    const QString file = path(QStringLiteral("zwei.csv"));
    QVERIFY(writeFileBytes(file, dataFile(2)));
    FormFixture f;
    TFormMain &w = *f.form;
    // The figures are shown from the start.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  0 Besucher   0 Plätze belegt Frei 180"));

    f.newVisitor(QStringLiteral("A")); // selects through the spin box
    // 15 rows and 180 seats, 112 on benches plus 68 on chairs. Nothing is booked and no money is
    // counted yet, so the sum is 0,00.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")),
             (QStringList{QStringLiteral(" 15 Reihen 180 Plätze insgesamt"), QStringLiteral("112 in Bänken  68 auf Stühlen"),
                          QStringLiteral("  1 Besucher   0 Plätze belegt Frei 180"),
                          QStringLiteral(" 0,00 Euro Eintrittsgeld")}));

    // A reservation on the plan shows in the figures at once.
    control<QPushButton>(&w, "reserveButton")->click();
    f.clickSeat(1);
    f.clickSeat(2);
    QCOMPARE(f.state.seats[2].visitorId, 1);
    // Both clicked seats are booked, so 180 - 2 = 178 remain free.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  1 Besucher   2 Plätze belegt Frei 178"));
    control<QPushButton>(&w, "reserveButton")->click();

    f.newVisitor(QStringLiteral("B"));
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  2 Besucher   2 Plätze belegt Frei 178"));
    // The two booked seats at the default 20,00 each give 40,00.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(3), QStringLiteral("40,00 Euro Eintrittsgeld"));

    // With the chairs removed only the 112 bench seats count, and the two booked seats leave 110
    // free.
    control<QComboBox>(&w, "variantBox")->setCurrentIndex(hall::BenchesOnly);
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(0), QStringLiteral(" 15 Reihen 112 Plätze insgesamt"));
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(1), QStringLiteral("112 in Bänken   0 auf Stühlen"));
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  2 Besucher   2 Plätze belegt Frei 110"));

    // The deletion asks for confirmation, and true accepts it.
    f.dialogs.confirmAnswer = true;
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    w.actions->deleteVisitor();
    // Deleting visitor 1 frees both of its seats, so all 112 bench seats are free again.
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  1 Besucher   0 Plätze belegt Frei 112"));

    // Typed text in the memo must not survive. The read that follows rewrites the figures from the
    // model.
    control<QPlainTextEdit>(&w, "summaryView")->setPlainText(QStringLiteral("getippt"));
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    f.dialogs.saveAnswer = UserDialogs::Discard;
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  2 Besucher   0 Plätze belegt Frei 112"));
}

void TstFormFiles::nothingShownOfVisitorsGone_data()
{
    // Both ways leave no visitors. One reads a file that has only the separator line, the other
    // deletes the single visitor.
    QTest::addColumn<bool>("byReading");
    QTest::newRow("file without visitors read") << true;
    QTest::newRow("last visitor deleted") << false;
}

void TstFormFiles::nothingShownOfVisitorsGone()
{
    QFETCH(bool, byReading);
    const QString file = path(QStringLiteral("leer.csv"));
    QVERIFY(writeFileBytes(file, dataFile(0)));
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.setUp([&](BookingState &s) { s.seats[3].visitorId = 1; });
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    // A booked visitor who is shown has a ticket drawn in the preview. That is the picture that
    // must go away.
    QVERIFY(!control<QLabel>(&w, "ticketPreview")->pixmap().isNull());

    if (byReading) {
        control<QLineEdit>(&w, "fileNameEdit")->setText(file);
        f.dialogs.saveAnswer = UserDialogs::Discard;
        QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    } else {
        f.dialogs.confirmAnswer = true;
        QTest::mouseClick(control<QPushButton>(&w, "deleteVisitorButton"), Qt::LeftButton);
    }
    QVERIFY(f.dialogs.errors.isEmpty());
    // Only the entry at index 0 is left, and it is current.
    QCOMPARE(f.state.visitors.size(), 1);
    QCOMPARE(f.state.currentIndex, 0);
    QVERIFY(control<QLineEdit>(&w, "nameEdit")->text().isEmpty());
    QVERIFY(control<QPlainTextEdit>(&w, "seatListView")->toPlainText().isEmpty());
    QVERIFY(control<QLabel>(&w, "ticketPreview")->pixmap().isNull());
    // Nor does it come back when the window changes its size.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(700, 760);
    // Waits until the preview has taken the panel's new width, so the check below runs after the
    // resize has been handled.
    QTRY_COMPARE(control<QLabel>(&w, "ticketPreview")->width(), control<QFrame>(&w, "panel")->width());
    QVERIFY(control<QLabel>(&w, "ticketPreview")->pixmap().isNull());
    QCOMPARE(memoLines(control<QPlainTextEdit>(&w, "summaryView")).value(2), QStringLiteral("  0 Besucher   0 Plätze belegt Frei 180"));
}

void TstFormFiles::sortKeepsShownVisitorCurrent_data()
{
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QStringList>("order");
    // The visitors are entered as Zeder, Muster, an empty name and muster, which gives ids 1 to 4.
    QTest::newRow("name") << true << QStringList{QString(), "muster", "Muster", "Zeder"};
    QTest::newRow("number") << false << QStringList{"Zeder", "Muster", QString(), "muster"};
}

void TstFormFiles::sortKeepsShownVisitorCurrent()
{
    QFETCH(bool, byName);
    QFETCH(QStringList, order);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Zeder"));
    f.newVisitor(QStringLiteral("Muster"));
    f.newVisitor(QString());
    f.newVisitor(QStringLiteral("muster"));
    if (!byName) {
        // For the number row, the list is first sorted by name, so the later sort by number has
        // something to undo. Visitor 1 is then shown at its sorted place.
        w.model().sortByName(userCollator()); // out of number order first
        control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    } else {
        control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    }
    const QString shown = control<QLineEdit>(&w, "nameEdit")->text();
    const int shownId = control<WholeNumberBox>(&w, "idBox")->value();

    // A double click on the name edit sorts by name. A double click on the line edit inside the
    // spin box sorts by number.
    if (byName)
        QTest::mouseDClick(control<QLineEdit>(&w, "nameEdit"), Qt::LeftButton);
    else
        QTest::mouseDClick(control<WholeNumberBox>(&w, "visitorNumberBox")->findChild<QLineEdit *>(), Qt::LeftButton);

    QStringList names;
    for (int i = 1; i < f.state.visitors.size(); ++i)
        names << f.state.visitors[i].name;
    if (byName) {
        // Upper and lower case of the same name: their order is the locale's.
        QCOMPARE(names.value(0), QString());
        QCOMPARE(QSet<QString>({names.value(1), names.value(2)}),
                 QSet<QString>({QStringLiteral("muster"), QStringLiteral("Muster")}));
        QCOMPARE(names.value(3), QStringLiteral("Zeder"));
    } else {
        QCOMPARE(names, order);
    }
    // Sorting leaves the entry with id 0 at the front.
    QCOMPARE(f.state.visitors[0].id, 0);

    // The visitor shown is still the current one, at its new place.
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), shown);
    // The current index follows the visitor across the sort. At the new index, the model holds the
    // same id that the id box showed before.
    QCOMPARE(f.state.visitors[f.state.currentIndex].id, shownId);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), f.state.currentIndex);
    control<QLineEdit>(&w, "remarkEdit")->setText(QStringLiteral("nach dem Sortieren"));
    QCOMPARE(f.state.visitors[f.state.currentIndex].remark, QStringLiteral("nach dem Sortieren"));
    QCOMPARE(f.state.visitors[f.state.currentIndex].name, shown);
    // Stepping the spin box goes on from the new place.
    const int next = f.state.currentIndex == 1 ? 2 : 1;
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(next);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), f.state.visitors[next].name);
}

void TstFormFiles::closeAsksOnlyWithChanges_data()
{
    // before names the actions taken before closing. Some rows combine actions, as in "save,
    // rename" or "visitor, bad target".
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    // With no changes, or just after a save or a read, closing asks nothing. The cancel answer
    // then cannot hold the window open.
    QTest::newRow("untouched") << "" << int(UserDialogs::Cancel) << false << true;
    QTest::newRow("after saving") << "save" << int(UserDialogs::Cancel) << false << true;
    QTest::newRow("after reading") << "read" << int(UserDialogs::Cancel) << false << true;
    QTest::newRow("visitor, cancel") << "visitor" << int(UserDialogs::Cancel) << true << false;
    QTest::newRow("visitor, discard") << "visitor" << int(UserDialogs::Discard) << true << true;
    QTest::newRow("visitor, save") << "visitor" << int(UserDialogs::Save) << true << true;
    // The answer is to save, but the target is a directory. The save fails, so the window stays
    // open.
    QTest::newRow("visitor, save fails") << "visitor, bad target" << int(UserDialogs::Save) << true << false;
    // A booking alone, even for a visitor number that has no visitor, counts as a change.
    QTest::newRow("booking") << "booking" << int(UserDialogs::Cancel) << true << false;
    QTest::newRow("seat price") << "price" << int(UserDialogs::Cancel) << true << false;
    QTest::newRow("name edited after saving") << "save, rename" << int(UserDialogs::Cancel) << true << false;
}

void TstFormFiles::closeAsksOnlyWithChanges()
{
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    const QString file = path(QStringLiteral("ende.csv"));
    // A two-visitor data file under the window's file name. A successful save replaces it, and the
    // read row reads it.
    QVERIFY(writeFileBytes(file, dataFile(2)));

    FormFixture f;
    TFormMain &w = *f.form;
    control<QLineEdit>(&w, "fileNameEdit")->setText(file);
    if (before.startsWith(QLatin1String("visitor")))
        f.newVisitor(QStringLiteral("Neu"));
    if (before == QLatin1String("booking"))
        f.setUp([&](BookingState &s) { s.seats[4].visitorId = 7; });
    if (before == QLatin1String("price")) {
        // Switches on seat-price mode, picks seat 4 and sets its price through the price box. This
        // is the way the user changes a price.
        control<QPushButton>(&w, "seatPriceButton")->click();
        f.clickSeat(4);
        control<PriceBox>(&w, "seatPriceBox")->setValue(35);
        QCOMPARE(f.state.seats[4].price, 35.0f);
    }
    if (before.startsWith(QLatin1String("save"))) {
        f.newVisitor(QStringLiteral("Neu"));
        QTest::mouseClick(control<QPushButton>(&w, "saveButton"), Qt::LeftButton);
    }
    if (before == QLatin1String("save, rename"))
        control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Anders"));
    if (before == QLatin1String("read")) {
        f.newVisitor(QStringLiteral("verworfen"));
        f.dialogs.saveAnswer = UserDialogs::Discard;
        QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
        // The read asked about the discarded visitor. Clearing the recorded questions keeps that
        // question from counting as one asked on close.
        f.dialogs.questions.clear();
    }
    if (before.endsWith(QLatin1String("bad target")))
        control<QLineEdit>(&w, "fileNameEdit")->setText(m_dir->path());
    QVERIFY(f.dialogs.errors.isEmpty());

    // The row's answer is set last, so the answers given to earlier questions in the setup do not
    // leak into the close.
    f.dialogs.saveAnswer = UserDialogs::SaveAnswer(answer);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // close returns false when the question is cancelled or the save fails. The window then stays
    // visible.
    const bool closed = w.close();
    QCOMPARE(f.dialogs.questions.contains(QStringLiteral("Daten wurden geändert. Vor dem Beenden sichern?")), asked);
    QCOMPARE(closed, closes);
    QCOMPARE(w.isVisible(), !closes);
    if (answer == UserDialogs::Save && closes) {
        // Saving on close wrote only the new visitor "Neu" and the separator line, replacing the
        // file's two earlier visitors.
        QVERIFY(fileBytes(file).startsWith("1;Neu;;\r\n***\r\n"));
    }
    if (before.endsWith(QLatin1String("bad target")))
        QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Dateizugriff verweigert.")});
}

// Qt Test's main builds the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstFormFiles)
#include "tst_form_files.moc"
