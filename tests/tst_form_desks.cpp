// The window at one desk of a concert in a database, against a server of
// the test's own: reading the database's name, another desk's bookings
// arriving while the operator types, taking a file's concert into the
// database, the server going away and coming back, a password asked for,
// and closing without a save question.
#include "windowcontrols.h"
#include "formfixture.h"

#include "concertactions.h"
#include "concertstore.h"
#include "crashrecovery.h"
#include "databasename.h"
#include "eventloopticks.h"
#include "linkrelay.h"
#include "pgserver.h"
#include "shareddesk.h"
#include "searchfield.h"
#include "admissionpage.h"
#include "summary.h"
#include "workingdir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>

#include <memory>

namespace {

const QString Example = QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv");
const QString Local = QStringLiteral("Datenbank verbunden (auf diesem Rechner)");

// The first seat the seating offers that nobody holds, from seat from on.
int freeSeat(const ConcertDocument &doc, int from = 1)
{
    for (int s = from; s < doc.seats().size(); ++s) {
        if (doc.isSellable(s))
            return s;
    }
    return 0;
}

// Statements as the server's superuser, on a connection of their own.
QString runSql(const QString &uri, const QStringList &statements)
{
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        bool local = false;
        if (!databasename::configure(db, uri, &local, &error))
            return error;
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString &sql : statements) {
                if (!q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return error;
}

QColor colourOnPlan(const FormFixture &f, int seat)
{
    auto *view = control<PlanView>(f.form, "planView");
    const QImage shown = view->grab().toImage();
    const Seat &s = f.state.seats.at(seat);
    // Off the centre, clear of the number.
    return shown.pixelColor(plangeo::layoutToControl(QPointF(s.x0 + 3, s.y0 + 3), QSizeF(view->size())).toPoint());
}

void typeName(FormFixture &f, const QString &name)
{
    control<QLineEdit>(f.form, "fileNameEdit")->setText(name);
}

} // namespace

class TestFormDesks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void readingTheDatabaseShowsConcertAndConnection();
    void emptyDatabaseIsSaid();
    void otherDeskReachesThePagesWithoutDisturbingTyping();
    void refusedBookingStaysInView();
    void doorAnswerStaysWhileOtherDoorsAdmit();
    void saleUnderWayLosesASeatSoldElsewhere();
    void savingIntoDatabaseAsksAndGuardsItsBookings();
    void savingWhileInTheDatabase();
    void serverAwayLocksAndComesBack();
    void windowTurnsWhileTheNetworkIsFrozen();
    void passwordIsAskedAndKeptNowhere();
    void databaseConcertClosesWithoutQuestion();

private:
    // The example concert in the test's database.
    void fillWithExample();
    // The window, connected to the test's database.
    void readInWindow(FormFixture &f);

    QTemporaryDir m_dir;
    std::unique_ptr<PgServer> m_server;
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    QString m_uri;
    QString m_database;
    int m_databases = 0;
};

void TestFormDesks::initTestCase()
{
    QString why;
    if (!PgServer::available(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
    m_server = std::make_unique<PgServer>(m_dir.path());
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void TestFormDesks::init()
{
    if (!m_server->isRunning()) {
        QString error;
        QVERIFY2(m_server->start(&error), qPrintable(error));
    }
    QString error;
    m_database = QStringLiteral("kasse%1").arg(++m_databases);
    QVERIFY2(m_server->createDatabase(m_database, &error), qPrintable(error));
    m_uri = m_server->uri(m_database);
}

void TestFormDesks::cleanupTestCase()
{
    m_server.reset();
    m_folder.reset();
}

void TestFormDesks::fillWithExample()
{
    ConcertDocument file;
    QString error;
    QVERIFY2(file.read(Example, &error), qPrintable(error));
    StoreDesk desk;
    QVERIFY2(desk.open(m_uri, &error), qPrintable(error));
    QVERIFY2(desk.copyIn(file.rows(), &error), qPrintable(error));
}

void TestFormDesks::readInWindow(FormFixture &f)
{
    typeName(f, m_uri);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    // The window goes on while it connects.
    QVERIFY(!f.model.isShared());
    QCOMPARE(f.form->statusBar()->currentMessage(), QStringLiteral("Verbinde mit der Datenbank …"));
    QTRY_VERIFY_WITH_TIMEOUT(f.model.isShared() || !f.dialogs.errors.isEmpty(), 20000);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
}

void TestFormDesks::readingTheDatabaseShowsConcertAndConnection()
{
    fillWithExample();
    FormFixture f;
    f.form->show();
    auto *label = control<QLabel>(f.form, "connectionLabel");
    QVERIFY(!label->isVisible()); // a file concert has no connection to show
    readInWindow(f);
    ConcertDocument file;
    QString error;
    QVERIFY(file.read(Example, &error));
    QCOMPARE(f.model.visitorCount(), file.visitorCount());
    QCOMPARE(f.model.occupiedSeatCount(), file.occupiedSeatCount());
    QCOMPARE(control<QPlainTextEdit>(f.form, "summaryView")->toPlainText(),
             bookingSummary(file.seats(), file.visitors()).join(u'\n'));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), Local);
    QVERIFY(!label->font().bold());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Datenbank %1 – Platzverwaltung Auenkapelle").arg(m_database));
    // The next start offers the name as it was typed.
    QCOMPARE(AppSettings().lastFile(), m_uri);
    QCOMPARE(control<QLineEdit>(f.form, "fileNameEdit")->text(), m_uri);

    // A file read leaves the database: no connection shown any more.
    typeName(f, Example);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QVERIFY(!f.model.isShared());
    QVERIFY(!label->isVisible());
    QVERIFY(f.form->actions->store() == nullptr);
}

void TestFormDesks::emptyDatabaseIsSaid()
{
    FormFixture f;
    f.form->show();
    typeName(f, m_uri);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.infos, QStringList{ConcertStore::emptyDatabaseText()}, 20000);
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(!f.model.isShared());
    QVERIFY(f.form->actions->store() == nullptr);
    QVERIFY(!control<QLabel>(f.form, "connectionLabel")->isVisible());
}

void TestFormDesks::otherDeskReachesThePagesWithoutDisturbingTyping()
{
    fillWithExample();
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    readInWindow(f);
    Desk other;
    QString error;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));

    // The operator types in the name of the current visitor, cursor inside.
    f.form->tabs->setCurrentWidget(f.form->visitors);
    QVERIFY(f.model.setCurrent(3));
    const qint32 typingFor = f.model.currentVisitor().id;
    auto *name = control<QLineEdit>(f.form, "nameEdit");
    auto *remark = control<QLineEdit>(f.form, "remarkEdit");
    name->setFocus();
    name->end(false);
    typeText(name, QStringLiteral(" jun."));
    name->setCursorPosition(4);
    const QString typed = name->text();
    QVERIFY(typed.endsWith(QStringLiteral(" jun.")));
    const QString remarkShown = remark->text();
    const QString figures = control<QPlainTextEdit>(f.form, "summaryView")->toPlainText();

    // Another desk makes a visitor, books a seat for it and takes away a
    // visitor before the one typed for: no click here.
    other.doc.newVisitor();
    other.doc.setName(QStringLiteral("Lund, Ebba"));
    const int seat = freeSeat(other.doc);
    QVERIFY(other.doc.clickSeat(seat, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QVERIFY(other.doc.setCurrent(1));
    QVERIFY(other.doc.deleteVisitor(1));
    const qint32 ebba = other.doc.visitors().last().id;
    QTRY_COMPARE_WITH_TIMEOUT(f.state.seats.at(seat).visitorId, ebba, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(f.model.visitorCount(), other.doc.visitorCount(), 30000);

    // The figures and the plan follow ...
    QVERIFY(control<QPlainTextEdit>(f.form, "summaryView")->toPlainText() != figures);
    QCOMPARE(control<QPlainTextEdit>(f.form, "summaryView")->toPlainText(),
             bookingSummary(other.doc.seats(), other.doc.visitors()).join(u'\n'));
    int bookedElsewhere = 0; // a seat of a visitor not current, drawn before
    for (int s = 1; s < f.state.seats.size() && !bookedElsewhere; ++s) {
        const qint32 id = f.state.seats.at(s).visitorId;
        if (s != seat && id != 0 && id != typingFor && id != ebba)
            bookedElsewhere = s;
    }
    QVERIFY(bookedElsewhere > 0);
    QCOMPARE(colourOnPlan(f, seat), colourOnPlan(f, bookedElsewhere));
    // ... and what the operator typed stays, cursor and all, on the page
    // where they type, for the visitor they chose.
    QCOMPARE(f.model.currentVisitor().id, typingFor);
    QCOMPARE(f.model.currentVisitor().name, typed);
    QCOMPARE(name->text(), typed);
    QCOMPARE(name->cursorPosition(), 4);
    QCOMPARE(remark->text(), remarkShown);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(f.form->tabs->currentWidget(), f.form->visitors);

    // Working on the plan, the operator stays there too when the visitor
    // they work for moves in the list.
    f.form->tabs->setCurrentWidget(f.form->plan);
    QVERIFY(other.doc.setCurrent(1));
    QVERIFY(other.doc.deleteVisitor(1));
    QTRY_COMPARE_WITH_TIMEOUT(f.model.visitorCount(), other.doc.visitorCount(), 30000);
    QCOMPARE(f.model.currentVisitor().id, typingFor);
    QCOMPARE(f.form->tabs->currentWidget(), f.form->plan);

    // A visitor looked for: the entry walked to stays chosen as the list
    // is made anew.
    f.form->tabs->setCurrentWidget(f.form->visitors);
    auto *search = control<QLineEdit>(f.form, "searchEdit");
    auto *found = control<QListWidget>(f.form->visitors, "searchResults");
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("e"));
    QVERIFY(found->count() >= 3);
    QTest::keyClick(search, Qt::Key_Down);
    const QString walkedTo = found->currentItem()->text();
    const int another = freeSeat(other.doc, seat + 1);
    QVERIFY(other.doc.clickSeat(another, Qt::RightButton, ConcertDocument::ReserveMode).changedBooking);
    QTRY_COMPARE_WITH_TIMEOUT(f.state.seats.at(another).visitorId, ebba, 30000);
    QCOMPARE(found->currentRow(), 1);
    QCOMPARE(found->currentItem()->text(), walkedTo);
}

void TestFormDesks::refusedBookingStaysInView()
{
    fillWithExample();
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    readInWindow(f);
    Desk other;
    QString error;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));
    other.doc.newVisitor();
    f.newVisitor(QStringLiteral("Berg, Jon"));
    QTest::mouseClick(control<QPushButton>(f.form, "reserveButton"), Qt::LeftButton);
    QCOMPARE(f.form->tabs->currentWidget(), f.form->plan);

    // Another desk was quicker: this window has not heard of it when its
    // operator clicks the same seat (booked here by hand, unannounced).
    QTRY_VERIFY(!other.doc.hasPendingSteps());
    const int seat = freeSeat(f.model);
    QCOMPARE(runSql(m_uri, {QStringLiteral("INSERT INTO booking VALUES (%1, %2)")
                                .arg(seat)
                                .arg(other.doc.currentVisitor().id)}),
             QString());
    f.clickSeat(seat);
    // Shown at once as this desk's, then refused by the database.
    QTRY_COMPARE_WITH_TIMEOUT(f.state.seats.at(seat).visitorId, other.doc.currentVisitor().id, 10000);
    const QString refusal = QStringLiteral("%1 wurde eben an einer anderen Kasse gebucht.").arg(f.model.seatName(seat));
    QTRY_COMPARE(f.model.lastRefusal(), refusal);
    QStatusBar *bar = f.form->statusBar();
    QCOMPARE(bar->currentMessage(), refusal);
    QCOMPARE(bar->palette().color(QPalette::WindowText), QColor(190, 0, 0));
    QVERIFY(bar->font().bold());
    // The bar is narrow: the connection steps aside while the notice is read.
    auto *label = control<QLabel>(f.form, "connectionLabel");
    QVERIFY(!label->isVisible());
    // The seat under the mouse does not cover it, nor does another tab.
    f.move(f.seatPoint(freeSeat(f.model, seat + 1)));
    f.form->tabs->setCurrentWidget(f.form->visitors);
    f.form->tabs->setCurrentWidget(f.form->plan);
    QCOMPARE(bar->currentMessage(), refusal);
    // What the operator does next is said as ever, in the usual colour.
    QTest::mouseClick(control<QPushButton>(f.form, "reserveButton"), Qt::LeftButton);
    f.form->tabs->setCurrentWidget(f.form->visitors);
    typeName(f, m_uri);
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QCOMPARE(bar->currentMessage(), QStringLiteral("Alles ist in der Datenbank gesichert"));
    QVERIFY(label->isVisible());
    QVERIFY(!bar->font().bold());
    QCOMPARE(bar->palette().color(QPalette::WindowText), f.form->palette().color(QPalette::WindowText));

    // Left alone, a notice goes after a while, and the bar is as before.
    const int later = freeSeat(f.model, seat + 1);
    QCOMPARE(runSql(m_uri, {QStringLiteral("INSERT INTO booking VALUES (%1, %2)")
                                .arg(later)
                                .arg(other.doc.currentVisitor().id)}),
             QString());
    QTest::mouseClick(control<QPushButton>(f.form, "reserveButton"), Qt::LeftButton);
    f.clickSeat(later);
    QTRY_COMPARE(bar->currentMessage(),
                 QStringLiteral("%1 wurde eben an einer anderen Kasse gebucht.").arg(f.model.seatName(later)));
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().isEmpty(), 30000);
    QVERIFY(label->isVisible());
    QVERIFY(!bar->font().bold());
    QCOMPARE(bar->palette().color(QPalette::WindowText), f.form->palette().color(QPalette::WindowText));
    f.move(f.seatPoint(later));
    QVERIFY(bar->currentMessage().startsWith(QStringLiteral("Sitz")));
}

// The green answer at one door stays while the other door lets people in:
// only this desk's own steps clear it.
void TestFormDesks::doorAnswerStaysWhileOtherDoorsAdmit()
{
    fillWithExample();
    FormFixture f;
    readInWindow(f);
    f.model.ensureConcertId();
    Desk other;
    QString error;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));
    f.form->tabs->setCurrentWidget(f.form->admission);
    auto *code = control<SearchField>(f.form, "codeEdit");
    QTest::keyClicks(code, f.model.ticketCode(1));
    QTest::keyClick(code, Qt::Key_Return);
    auto *headline = control<QLabel>(f.form, "resultHeadline");
    QCOMPARE(headline->text(), QStringLiteral("Eingelassen:"));
    const int inHere = f.model.admittedSeatCount();
    const AdmissionResult there = other.doc.admit(other.doc.ticketCode(2));
    QCOMPARE(there.outcome, AdmissionResult::Admitted);
    QTRY_COMPARE_WITH_TIMEOUT(f.model.admittedSeatCount(), inHere + int(there.seats.size()), 30000);
    QCOMPARE(headline->text(), QStringLiteral("Eingelassen:"));
}

// A sale at one door under way when another door sells its seat: the seat
// drops out, and the operator reads why.
void TestFormDesks::saleUnderWayLosesASeatSoldElsewhere()
{
    fillWithExample();
    FormFixture f;
    readInWindow(f);
    f.model.ensureConcertId();
    Desk other;
    QString error;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));
    f.form->tabs->setCurrentWidget(f.form->admission);
    const int seat = freeSeat(f.model);
    auto *code = control<SearchField>(f.form, "codeEdit");
    QTest::keyClicks(code, f.model.ticketCode(-seat));
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(control<QLabel>(f.form, "saleSeats")->text().contains(f.model.seatName(seat)));
    QCOMPARE(other.doc.sell({seat}, DoorSale::Card).outcome, AdmissionResult::Sold);
    auto *headline = control<QLabel>(f.form, "resultHeadline");
    QTRY_COMPARE_WITH_TIMEOUT(headline->text(), QStringLiteral("Inzwischen vergeben, nicht verkauft:"), 30000);
    QVERIFY(control<QLabel>(f.form, "resultDetails")->text().contains(f.model.seatName(seat)));
}

void TestFormDesks::savingIntoDatabaseAsksAndGuardsItsBookings()
{
    FormFixture f;
    QString error;
    const QString path = m_dir.filePath(QStringLiteral("konzert-%1.csv").arg(m_database));
    QVERIFY(QFile::copy(Example, path));
    typeName(f, path);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    f.newVisitor(QStringLiteral("Neu, Nina")); // not saved in the file
    const int visitors = f.model.visitorCount();
    const int booked = f.model.occupiedSeatCount();

    // "Nein": nothing happens, not even a connection.
    typeName(f, m_uri);
    f.dialogs.questions.clear();
    f.dialogs.confirmAnswers = {false};
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Konzert in die Datenbank übernehmen?")});
    QVERIFY(!f.model.isShared());
    QVERIFY(f.form->actions->store() == nullptr);

    // "Ja" into an empty database: the concert is there, for every desk.
    f.dialogs.questions.clear();
    f.dialogs.confirmAnswers = {true};
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.model.isShared() || !f.dialogs.errors.isEmpty(), 20000);
    QCOMPARE(f.dialogs.questions, QStringList{QStringLiteral("Konzert in die Datenbank übernehmen?")});
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    QCOMPARE(f.model.fileName(), m_uri);
    QVERIFY(!f.form->isWindowModified());
    Desk other;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));
    QCOMPARE(other.doc.visitorCount(), visitors);
    QCOMPARE(other.doc.occupiedSeatCount(), booked);
    QCOMPARE(other.doc.visitors().last().name, QStringLiteral("Neu, Nina"));

    // A file's concert does not go over the bookings there unasked.
    typeName(f, path);
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QVERIFY(!f.model.isShared());
    QCOMPARE(f.model.visitorCount(), visitors - 1);
    typeName(f, m_uri);
    f.dialogs.questions.clear();
    f.dialogs.confirmAnswers = {true, false};
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.questions.size(), 2, 20000);
    QVERIFY2(f.dialogs.questions.at(1).contains(QStringLiteral("%1 gebuchten Plätzen").arg(booked)),
             qPrintable(f.dialogs.questions.at(1)));
    QVERIFY(!f.model.isShared());
    QTRY_VERIFY(f.form->statusBar()->currentMessage().contains(QStringLiteral("%1 gebuchten Plätzen").arg(booked)));
    QVERIFY(other.doc.refreshShared());
    QTest::qWait(500);
    QCOMPARE(other.doc.visitorCount(), visitors);

    // Confirmed, the file's concert takes the database's place; the other
    // desk sees it at once.
    f.dialogs.questions.clear();
    f.dialogs.confirmAnswers = {true, true};
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.model.isShared(), 20000);
    QCOMPARE(f.dialogs.questions.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(other.doc.visitorCount(), visitors - 1, 30000);
}

void TestFormDesks::savingWhileInTheDatabase()
{
    fillWithExample();
    FormFixture f;
    readInWindow(f);
    // Its own name: nothing to do, nothing asked.
    f.dialogs.questions.clear();
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(f.form->statusBar()->currentMessage(), QStringLiteral("Alles ist in der Datenbank gesichert"));

    // A .csv name: a copy, and the concert stays in the database.
    const QString copy = m_dir.filePath(QStringLiteral("kopie-%1.csv").arg(m_database));
    typeName(f, copy);
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    QCOMPARE(f.form->statusBar()->currentMessage(),
             QStringLiteral("Kopie gesichert: %1").arg(QFileInfo(copy).fileName()));
    QVERIFY(f.model.isShared());
    QCOMPARE(f.model.fileName(), m_uri);
    ConcertDocument back;
    QString error;
    QVERIFY2(back.read(copy, &error), qPrintable(error));
    QCOMPARE(back.visitorCount(), f.model.visitorCount());
    QCOMPARE(back.occupiedSeatCount(), f.model.occupiedSeatCount());
    // Any other name would read back as a visitor list: refused as ever.
    typeName(f, m_dir.filePath(QStringLiteral("kopie.txt")));
    QTest::mouseClick(control<QPushButton>(f.form, "saveButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.model.isShared());
}

void TestFormDesks::serverAwayLocksAndComesBack()
{
    fillWithExample();
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    readInWindow(f);
    f.form->actions->store()->setWatchInterval(100);
    f.newVisitor(QStringLiteral("Berg, Jon"));
    const qint32 jon = f.model.currentVisitor().id;
    QTest::mouseClick(control<QPushButton>(f.form, "reserveButton"), Qt::LeftButton);
    auto *label = control<QLabel>(f.form, "connectionLabel");
    const int seat = freeSeat(f.model);

    QString error;
    QVERIFY2(m_server->stop(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), ConcertStore::offlineText(), ConcertStore::SilenceLimit + 2000);
    QVERIFY(label->isVisible());
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(190, 0, 0));
    f.clickSeat(seat);
    QTRY_VERIFY(!f.model.hasPendingSteps());
    QCOMPARE(f.state.seats.at(seat).visitorId, 0);
    // Said once, by the label; the seat under the mouse does not cover it.
    QVERIFY(label->isVisible());
    QCOMPARE(f.form->statusBar()->currentMessage(), QString());

    QVERIFY2(m_server->start(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), Local, 30000);
    QVERIFY(!label->font().bold());
    QVERIFY(label->isVisible());
    f.clickSeat(seat);
    QTRY_VERIFY(!f.model.hasPendingSteps());
    QCOMPARE(f.state.seats.at(seat).visitorId, jon);
    Desk other;
    QVERIFY2(other.open(m_uri, &error), qPrintable(error));
    QCOMPARE(other.doc.seats().at(seat).visitorId, jon);
}

// The network to the server freezes: the window repaints and takes keys and
// clicks all the while, says within seconds that booking is locked, and the
// seat clicked meanwhile is not booked, then or after the thaw.
void TestFormDesks::windowTurnsWhileTheNetworkIsFrozen()
{
    fillWithExample();
    LinkRelay relay(m_server->socketDir() + QStringLiteral("/.s.PGSQL.5432"));
    QVERIFY(relay.port() != 0);
    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    typeName(f, relay.uri(m_database));
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.model.isShared(), 20000);
    f.form->actions->store()->setWatchInterval(100);
    auto *label = control<QLabel>(f.form, "connectionLabel");
    const QString connected = label->text();
    QVERIFY(connected.startsWith(QStringLiteral("Datenbank verbunden")));
    f.newVisitor(QStringLiteral("Berg, Jon"));
    QTRY_VERIFY(!f.model.hasPendingSteps());
    QTest::mouseClick(control<QPushButton>(f.form, "reserveButton"), Qt::LeftButton);
    const int seat = freeSeat(f.model);

    relay.freeze();
    Ticks ticks;
    QElapsedTimer since;
    since.start();
    f.clickSeat(seat);
    // Keys still reach the window while the step waits for its answer.
    auto *name = control<QLineEdit>(f.form, "fileNameEdit");
    name->setFocus();
    typeText(name, QStringLiteral("x"));
    QVERIFY(name->text().endsWith(QLatin1Char('x')));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), ConcertStore::offlineText(), ConcertStore::SilenceLimit + 1000);
    qInfo("offline shown after %lld ms", since.elapsed());
    QTRY_VERIFY(!f.model.hasPendingSteps());
    QCOMPARE(f.state.seats.at(seat).visitorId, 0);
    QVERIFY2(ticks.longest() <= WaitingWindowGap, qPrintable(QString::number(ticks.longest())));

    relay.thaw();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), connected, 30000);
    QTest::qWait(500);
    QCOMPARE(f.state.seats.at(seat).visitorId, 0);
    StoreDesk check;
    QString error;
    QVERIFY2(check.open(m_uri, &error) && check.load(&error), qPrintable(error));
    QVERIFY(!check.rows.bookings.contains(seat));
}

void TestFormDesks::passwordIsAskedAndKeptNowhere()
{
    fillWithExample();
    // A cashier who must give a password; the server's own user needs none.
    const QString hba = QDir(m_server->socketDir()).filePath(QStringLiteral("../data/pg_hba.conf"));
    QFile file(hba);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rules = file.readAll();
    file.close();
    if (!rules.contains("kassierer")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("local all kassierer scram-sha-256\n" + rules);
        file.close();
    }
    QCOMPARE(runSql(m_uri,
                    {QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'kassierer') THEN "
                                    "CREATE ROLE kassierer LOGIN PASSWORD 'geheim-7'; END IF; END $$"),
                     QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO kassierer"),
                     QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO kassierer"),
                     QStringLiteral("SELECT pg_reload_conf()")}),
             QString());
    QString uri = m_uri;
    uri.replace(QStringLiteral("user=kasse"), QStringLiteral("user=kassierer"));
    QVERIFY(uri != m_uri);

    FormFixture f;
    typeName(f, uri);
    // Cancelled: nothing read, no error box.
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.questions.size(), 1, 20000);
    QVERIFY(f.dialogs.questions.first().startsWith(QStringLiteral("Passwort für die Datenbank")));
    QVERIFY(!f.model.isShared());
    QVERIFY(f.dialogs.errors.isEmpty());
    // A wrong one is asked again, then the right one connects.
    f.dialogs.questions.clear();
    f.dialogs.passwordAnswer = QStringLiteral("falsch");
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs.errors.isEmpty(), 30000);
    QVERIFY(!f.model.isShared());
    QVERIFY(f.dialogs.questions.size() > 1);
    QVERIFY(f.dialogs.questions.last().startsWith(QStringLiteral("Das Passwort wurde nicht angenommen.")));
    f.dialogs.errors.clear();
    f.dialogs.questions.clear();
    f.dialogs.passwordAnswer = QStringLiteral("geheim-7");
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.model.isShared() || !f.dialogs.errors.isEmpty(), 20000);
    QVERIFY2(f.model.isShared(), qPrintable(f.dialogs.errors.join(u'\n')));
    QCOMPARE(f.dialogs.questions.size(), 1);
    // Read again in this run: not asked again.
    f.dialogs.questions.clear();
    const SharedConcert *before = f.form->actions->store();
    QTest::mouseClick(control<QPushButton>(f.form, "readButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.form->actions->store() != before && f.model.isShared(), 20000);
    QVERIFY(f.dialogs.questions.isEmpty());
    // Neither the settings nor anything in the window's folders hold it.
    QCOMPARE(AppSettings().lastFile(), uri);
    QSettings settings;
    for (const QString &key : settings.allKeys())
        QVERIFY2(!settings.value(key).toString().contains(QStringLiteral("geheim")), qPrintable(key));
    settings.sync();
    QFile kept(settings.fileName());
    if (kept.open(QIODevice::ReadOnly))
        QVERIFY(!kept.readAll().contains("geheim"));
}

void TestFormDesks::databaseConcertClosesWithoutQuestion()
{
    fillWithExample();
    FormFixture f;
    readInWindow(f);
    f.newVisitor(QStringLiteral("Berg, Jon"));
    QTest::mouseClick(control<QPushButton>(f.form, "reserveButton"), Qt::LeftButton);
    const int seat = freeSeat(f.model);
    f.clickSeat(seat);
    QTRY_VERIFY(!f.model.hasPendingSteps());
    QCOMPARE(f.state.seats.at(seat).visitorId, f.model.currentVisitor().id);
    QVERIFY(!f.model.hasUnsavedChanges());
    QVERIFY(!f.form->isWindowModified());
    QVERIFY(!f.form->windowTitle().contains(QStringLiteral("*")));
    // Nothing is kept for a recovery: the server holds it.
    f.form->recovery->flushNow();
    QVERIFY(!QFile::exists(f.form->recovery->filePath()));
    f.dialogs.questions.clear();
    f.dialogs.saveAnswer = UserDialogs::Cancel; // would keep the window open
    QVERIFY(f.form->close());
    QVERIFY(f.dialogs.questions.isEmpty());
}

QTEST_MAIN(TestFormDesks)
#include "tst_form_desks.moc"
