// Finding people and taking in lists through the window: "Suchen" on
// Verwaltung (and Ctrl+F), a click on a row of "Tabelle", and the question
// before a visitor list is read while seats are booked.
#include "windowcontrols.h"
#include "formfixture.h"
#include "searchfield.h"
#include "workingdir.h"

#include <QFile>
#include <QTabWidget>

namespace {

// The shared sample list, five visitors with bookings, is never read in place: readExample copies
// it into the test's own folder and reads that copy.
const QString example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");

// Who holds each booked seat, by name: what must never change behind the
// operator's back.
QMap<int, QString> holders(const ConcertDocument &d)
{
    // Keyed by seat index and valued by the holder's name, so two maps are equal only when every
    // booked seat is held by a person of the same name.
    QMap<int, QString> byName;
    // Both the seat and the visitor vectors are walked from index 1, so entry 0 of each is never
    // looked at.
    for (int seat = 1; seat < d.seats().size(); ++seat) {
        const qint32 id = d.seats().at(seat).visitorId;
        // A visitorId of 0 marks a free seat, which gets no entry.
        if (id == 0)
            continue;
        // Each booked seat scans every visitor for the matching id; a seat whose id matches no
        // visitor is left out, and if two visitors shared an id the later name would replace the
        // earlier. Example: seat 37 held by id 5, named "Müller, Anna", gives {37: "Müller,
        // Anna"}.
        for (int i = 1; i < d.visitors().size(); ++i)
            if (d.visitors().at(i).id == id)
                byName.insert(seat, d.visitors().at(i).name);
    }
    return byName;
}

} // namespace

// Qt Test runs every private slot as a test, and runs init before each one, so each test starts in
// a fresh working folder.
class TstFormPeople : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void searchAndChoose_data();
    void searchAndChoose();
    void findKeyReachesSearchFromAnywhere();
    void clickOnTableRowChoosesVisitor();
    void importWhileBooked_data();
    void importWhileBooked();
    void importWithoutBookingsAsksNothing();

private:
    // Needs init to have run first, since the copy goes into m_folder.
    void readExample(FormFixture &f);
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
};

void TstFormPeople::init()
{
    // Replacing the pointer destroys the previous test's folder before the new one is made.
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
}

void TstFormPeople::readExample(FormFixture &f)
{
    // QFile::copy does not overwrite an existing file, so this relies on init having just created
    // an empty folder.
    const QString mine = m_folder->dir.filePath(QStringLiteral("konzert.csv"));
    QVERIFY(QFile::copy(example, mine));
    // Reading goes through the window the way an operator would: file name into the field, then
    // the read button.
    control<QLineEdit>(f.form, "fileNameEdit")->setText(mine);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    // The other tests rely on this count; the table test waits for exactly five rows.
    QCOMPARE(f.model.visitorCount(), 5);
}

void TstFormPeople::searchAndChoose_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // Typing without an umlaut must still find "Müller", and a match is listed as name, place in
    // brackets and seat count.
    QTest::newRow("no umlaut typed") << QStringLiteral("muller")
                                     << QStringList{QStringLiteral("Müller, Anna (Brennholm) – 2 Plätze")};
    // A place name matches the bracketed place, listing every visitor from there in the order
    // given.
    QTest::newRow("a place") << QStringLiteral("brennholm")
                             << QStringList{QStringLiteral("Müller, Anna (Brennholm) – 2 Plätze"),
                                            QStringLiteral("Weiß, Käthe (Brennholm) – 1 Platz")};
    QTest::newRow("nobody") << QStringLiteral("zzz") << QStringList();
}

// Typing lists the matches under the field; Enter makes the first current,
// shows it on Verwaltung, and empties the field for the next search.
void TstFormPeople::searchAndChoose()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    FormFixture f;
    readExample(f);
    f.form->show();
    auto *search = control<SearchField>(f.form, "searchEdit");
    // The search field sits on Verwaltung, so that tab is shown before focus is given.
    f.form->tabs->setCurrentWidget(f.form->visitors);
    search->setFocus();
    QTest::keyClicks(search, typed);
    // The listed texts must match exactly, order included.
    QCOMPARE(search->shownMatches(), listed);
    // Kept so that the no-match row can check that Enter leaves the current visitor untouched.
    const int before = f.model.currentIndex();
    QTest::keyClick(search, Qt::Key_Return);
    if (listed.isEmpty()) {
        QCOMPARE(f.model.currentIndex(), before);
        return;
    }
    // startsWith, because the listed entry adds place and seat count after the name.
    QVERIFY(listed.first().startsWith(f.model.currentVisitor().name));
    QCOMPARE(control<QLineEdit>(f.form, "nameEdit")->text(), f.model.currentVisitor().name);
    QVERIFY(search->text().isEmpty());
    QVERIFY(search->shownMatches().isEmpty());
}

void TstFormPeople::findKeyReachesSearchFromAnywhere()
{
    FormFixture f;
    readExample(f);
    f.form->show();
    // A key shortcut reaches the window only once it is active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    // Starting from Tabelle means Ctrl+F has to switch the tab as well as move focus.
    f.form->tabs->setCurrentWidget(f.form->table);
    QTest::keyClick(f.form.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(f.form->tabs->currentWidget(), f.form->visitors);
    // QTRY waits while events are processed, because focus can arrive after the key event has
    // returned.
    QTRY_VERIFY(control<SearchField>(f.form, "searchEdit")->hasFocus());
}

// A single click on a row makes its visitor current and the table stays
// shown (a double click still sorts).
void TstFormPeople::clickOnTableRowChoosesVisitor()
{
    FormFixture f;
    readExample(f);
    f.form->show();
    f.form->tabs->setCurrentWidget(f.form->table);
    auto *grid = control<QTableView>(f.form, "grid");
    // Waits until the table shows the five visitors read by readExample.
    QTRY_COMPARE(grid->model()->rowCount(), 5);
    // Row 1, column 1: the second visitor, whose cell text is taken as the name to expect.
    const QModelIndex second = grid->model()->index(1, 1);
    const QString name = second.data().toString();
    // The click goes to the viewport, at the centre of the cell's visible rectangle, as a real
    // click would.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(second).center());
    QCOMPARE(f.model.currentVisitor().name, name);
    QCOMPARE(f.form->tabs->currentWidget(), f.form->table);
}

void TstFormPeople::importWhileBooked_data()
{
    QTest::addColumn<int>("answer");
    // The values are indexes into the button list checked below: 0 appends, 1 replaces, 2 cancels.
    QTest::newRow("Anhängen") << 0;
    QTest::newRow("Ersetzen") << 1;
    QTest::newRow("Abbrechen") << 2;
}

// A list read while seats are booked asks how; whatever the answer, no
// booking passes to someone else.
void TstFormPeople::importWhileBooked()
{
    QFETCH(int, answer);
    FormFixture f;
    readExample(f);
    const QString list = m_folder->dir.filePath(QStringLiteral("Vorbestellungen.txt"));
    {
        QFile out(list);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Three semicolon-separated lines with CRLF endings, so appending gives 5 + 3 = 8 visitors
        // and replacing leaves 3.
        out.write("Christiansen, Anna;Husum;;2\r\nHansen, Maike;Kiel;;1\r\nKrause, Tom;Niebüll;;4\r\n");
    }
    const QMap<int, QString> before = holders(f.model);
    const QByteArray bytesBefore = f.model.serialized();
    const QString concertFile = f.model.fileName();
    const int booked = f.model.occupiedSeatCount();
    // More than one booked seat, so the question uses the plural "Plätze".
    QVERIFY(booked > 1);
    // The scripted dialogs press the given button, and discard if they are asked about saving.
    f.dialogs.chooseAnswer = answer;
    f.dialogs.saveAnswer = UserDialogs::Discard;
    control<QLineEdit>(f.form, "fileNameEdit")->setText(list);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.chooseButtons,
             (QStringList{QStringLiteral("Anhängen"), QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")}));
    QCOMPARE(f.dialogs.chooseDefault, 0);
    QVERIFY(f.dialogs.questions.last().contains(QStringLiteral("%1 Plätze sind gebucht").arg(booked)));
    // Reading a list must not make the list the concert's file.
    QCOMPARE(f.model.fileName(), concertFile);
    switch (answer) {
    case 0:
        QCOMPARE(f.model.visitorCount(), 8);
        // Appending keeps every booked seat with the same person, by name.
        QCOMPARE(holders(f.model), before);
        break;
    case 1:
        QCOMPARE(f.model.visitorCount(), 3);
        // Replacing drops every booking along with the old visitors.
        QCOMPARE(f.model.occupiedSeatCount(), 0);
        break;
    default:
        // Cancelling leaves the document byte for byte as it was.
        QCOMPARE(f.model.serialized(), bytesBefore);
        break;
    }
    // The whole taking-in is one step.
    if (answer != 2) {
        // A single undo after appending or replacing must give back the exact earlier bytes.
        f.form->undo();
        QCOMPARE(f.model.serialized(), bytesBefore);
    }
}

void TstFormPeople::importWithoutBookingsAsksNothing()
{
    FormFixture f;
    const QString list = m_folder->dir.filePath(QStringLiteral("liste.txt"));
    {
        QFile out(list);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Krause, Tom;Niebüll;;4\r\n");
    }
    control<QLineEdit>(f.form, "fileNameEdit")->setText(list);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    // No choice was asked, because a fresh fixture has no bookings.
    QVERIFY(f.dialogs.chooseButtons.isEmpty());
    QCOMPARE(f.model.visitorCount(), 1);
}

QTEST_MAIN(TstFormPeople)
#include "tst_form_people.moc"
