#include "tformmain.h"

#include "admissionpage.h"
#include "appsettings.h"
#include "collation.h"
#include "concertactions.h"
#include "crashrecovery.h"
#include "databasename.h"
#include "listprintjob.h"
#include "printerprovider.h"
#include "sansface.h"
#include "seatplanpage.h"
#include "statusline.h"
#include "tablepage.h"
#include "ticketprintjob.h"
#include "userdialogs.h"
#include "visitornumbers.h"
#include "visitorpage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QUrl>
#include <QUndoStack>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>

TFormMain::TFormMain(ConcertDocument &model, UserDialogs *dialogs, PrinterProvider *printers,
                     const QString &recoveryFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_dialogs(dialogs)
    , m_printers(printers)
{
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<MessageBoxDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    if (!m_printers) {
        m_ownPrinters = std::make_unique<SystemPrinterProvider>();
        m_printers = m_ownPrinters.get();
    }
    // The controls are placed for a small font of the program's own face.
    QFont f = sansface::font();
    f.setPixelSize(11);
    setFont(f);
    resize(424, 640);
    // The window grows, never below its designed size, and opens where and
    // as large as it was when last closed.
    setMinimumSize(424, 640);
    AppSettings settings;
    if (!restoreGeometry(settings.windowGeometry())) {
        const QSize kept = settings.windowSize();
        if (kept.isValid())
            resize(kept);
    }

    buildTabs();
    // The window is designed with "Verwaltung" active; start-up shows the plan.
    // Switched before the tabs are wired: the plan page has just drawn the
    // plan, and drawing it again would only lengthen the start.
    tabs->setCurrentIndex(0);
    recovery = new CrashRecovery(m_model, *m_dialogs, recoveryFolder, this);
    wirePages();
    buildAdmission();
    buildUndoActions();
    // The concert starts with the titles of the last run, and "Dateiname"
    // names the concert's file of the last run (it is not read by itself).
    QString title1, title2;
    if (settings.titles(&title1, &title2))
        m_model.initTitles(title1, title2);
    else
        m_model.initTitles(QStringLiteral("Solvane Konzert"), QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"));
    const QString lastFile = settings.lastFile();
    if (!lastFile.isEmpty() && m_model.fileName().isEmpty())
        visitors->setFileName(lastFile);
    showFileInTitle();
}

TFormMain::~TFormMain()
{
    qApp->removeEventFilter(this);
    // The database's connection goes with the window; the document, which
    // outlives it, must not keep pointing at it.
    if (m_model.isShared()) {
        const QSignalBlocker quiet(&m_model);
        m_model.closeShared();
    }
    // The pages go before the window; nothing they still signal on the way
    // (a price box losing its focus) may reach a handler of a page half gone.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, nullptr, nullptr);
}

void TFormMain::buildTabs()
{
    tabs = new QTabWidget(this);
    tabs->setTabPosition(QTabWidget::North);
    setCentralWidget(tabs);
    m_status = new StatusLine(this, m_model);

    plan = new SeatPlanPage(m_model, this);
    visitors = new VisitorPage(m_model, *m_dialogs, this);
    table = new TablePage(m_model, *m_dialogs, this);
    tabs->addTab(plan, QStringLiteral("Sitzplan"));
    tabs->addTab(visitors, QStringLiteral("Verwaltung"));
    tabs->addTab(table, QStringLiteral("Tabelle"));
    tabs->setCurrentIndex(1);

    const auto titles = [this] { return qMakePair(m_model.title1(), m_model.title2()); };
    tickets = new TicketPrintJob(m_model, *m_dialogs, *m_printers, titles, this);
    lists = new ListPrintJob(
        m_model, *m_dialogs, [this] { return tickets->printer(); }, titles, this);
    actions = new ConcertActions(
        m_model, *m_dialogs, this, [this] { return visitors->fileName(); },
        [this](const QString &name) { visitors->setFileName(name); }, this);
    visitors->setTicketPainter(
        [this](int nr, QImage *ticket, QString *error) { return tickets->paintTicket(nr, ticket, error); });
}

void TFormMain::wirePages()
{
    connect(tabs, &QTabWidget::currentChanged, this, &TFormMain::tabChanged);
    // The table's menu is offered on its tab too.
    tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (tabs->tabBar()->tabAt(pos) == tabs->indexOf(table))
            table->popupMenu(tabs->tabBar()->mapToGlobal(pos));
    });

    connect(plan, &SeatPlanPage::statusMessage, m_status, &StatusLine::showPassing);
    connect(visitors, &VisitorPage::statusMessage, m_status, &StatusLine::show);
    connect(tickets, &TicketPrintJob::statusMessage, m_status, &StatusLine::show);
    connect(lists, &ListPrintJob::statusMessage, m_status, &StatusLine::show);

    const auto showPlan = [this] { tabs->setCurrentWidget(plan); };
    connect(plan, &SeatPlanPage::showRequested, this, showPlan);
    connect(visitors, &VisitorPage::reserveModeRequested, this, showPlan);
    connect(visitors, &VisitorPage::reserveModeChanged, plan, &SeatPlanPage::setReserveMode);
    connect(plan, &SeatPlanPage::visitorChosen, &m_model, &ConcertDocument::setCurrent);
    connect(plan, &SeatPlanPage::seatClicked, this,
            [this](int seat, Qt::MouseButton button, ConcertDocument::SeatModes modes) {
                plan->followClick(seat, m_model.clickSeat(seat, button, modes));
            });
    connect(plan, &SeatPlanPage::seatPriceTyped, &m_model, &ConcertDocument::setSeatPrice);

    connect(visitors, &VisitorPage::visitorChosen, &m_model, &ConcertDocument::setCurrent);
    connect(visitors, &VisitorPage::sortByIdRequested, &m_model, &ConcertDocument::sortById);
    connect(visitors, &VisitorPage::sortByNameRequested, this, [this] { m_model.sortByName(userCollator()); });
    connect(visitors, &VisitorPage::nameTyped, &m_model, &ConcertDocument::setName);
    connect(visitors, &VisitorPage::placeTyped, &m_model, &ConcertDocument::setPlace);
    connect(visitors, &VisitorPage::remarkTyped, &m_model, &ConcertDocument::setRemark);
    connect(visitors, &VisitorPage::title1Typed, &m_model, &ConcertDocument::setTitle1);
    connect(visitors, &VisitorPage::title2Typed, &m_model, &ConcertDocument::setTitle2);
    connect(visitors, &VisitorPage::fieldLeft, &m_model, &ConcertDocument::endEditStep);
    connect(visitors, &VisitorPage::categoryPriceRequested, &m_model, &ConcertDocument::setCategoryPrice);
    connect(&m_model, &ConcertDocument::changed, this, &TFormMain::followModel);

    connect(visitors, &VisitorPage::newVisitorRequested, actions, &ConcertActions::newVisitor);
    connect(visitors, &VisitorPage::deleteVisitorRequested, actions, &ConcertActions::deleteVisitor);
    connect(visitors, &VisitorPage::readRequested, actions, &ConcertActions::readData);
    connect(visitors, &VisitorPage::saveRequested, actions, &ConcertActions::saveData);
    connect(visitors, &VisitorPage::chooseFileRequested, actions, &ConcertActions::chooseAndReadFile);
    connect(actions, &ConcertActions::statusMessage, m_status, &StatusLine::show);
    connect(actions, &ConcertActions::connectionChanged, m_status, &StatusLine::showConnection);

    connect(visitors, &VisitorPage::printCurrentRequested, tickets, &TicketPrintJob::printCurrentTicket);
    connect(visitors, &VisitorPage::printAllRequested, tickets, &TicketPrintJob::printVisitorTickets);
    connect(visitors, &VisitorPage::printRemainderRequested, tickets, &TicketPrintJob::printRemainderTickets);
    connect(tickets, &TicketPrintJob::printingVisitor, this, [this](int index) {
        tabs->setCurrentWidget(visitors);
        visitors->showVisitorFields(index);
    });
    connect(tickets, &TicketPrintJob::batchEnded, visitors, &VisitorPage::showCurrent);

    connect(recovery, &CrashRecovery::statusMessage, m_status, &StatusLine::show);
    connect(&m_model, &ConcertDocument::notice, m_status, &StatusLine::showNotice);
    connect(tickets, &TicketPrintJob::aboutToPrint, recovery, &CrashRecovery::flushNow);
    connect(actions, &ConcertActions::saved, recovery, &CrashRecovery::discard);
    // What is not saved yet is made safe before anything is printed.
    connect(table, &TablePage::visitorChosen, &m_model, &ConcertDocument::setCurrent);
    connect(table, &TablePage::seatPlanPrintRequested, recovery, &CrashRecovery::flushNow);
    connect(table, &TablePage::doorListPrintRequested, recovery, &CrashRecovery::flushNow);
    connect(table, &TablePage::seatPlanPrintRequested, lists, &ListPrintJob::printSeatPlan);
    connect(table, &TablePage::doorListPrintRequested, lists, &ListPrintJob::printDoorList);
    connect(table, &TablePage::accountPrintRequested, recovery, &CrashRecovery::flushNow);
    connect(table, &TablePage::accountPrintRequested, lists, &ListPrintJob::printAccount);
    wireReseating();
}

void TFormMain::buildUndoActions()
{
    // Wherever the focus is in the window, these keys undo and redo the
    // concert, not the text of a field (see eventFilter). The actions are
    // the stack's own, so they are enabled and named as the stack says.
    QUndoStack *stack = m_model.undoStack();
    m_undoAction = stack->createUndoAction(this, QStringLiteral("Rückgängig"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = stack->createRedoAction(this, QStringLiteral("Wiederholen"));
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The stack's own slots are replaced by ours, which also say in the
    // status bar what was undone.
    disconnect(m_undoAction, &QAction::triggered, nullptr, nullptr);
    disconnect(m_redoAction, &QAction::triggered, nullptr, nullptr);
    connect(m_undoAction, &QAction::triggered, this, &TFormMain::undo);
    connect(m_redoAction, &QAction::triggered, this, &TFormMain::redo);
    // Ctrl+F from anywhere: "Suchen" on "Verwaltung".
    auto *find = new QAction(QStringLiteral("Suchen"), this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    connect(find, &QAction::triggered, this, [this] {
        tabs->setCurrentWidget(visitors);
        visitors->focusSearch();
    });
    addActions({m_undoAction, m_redoAction, find});
    qApp->installEventFilter(this);
}

void TFormMain::undo()
{
    QUndoStack *stack = m_model.undoStack();
    if (!stack->canUndo())
        return;
    const QString text = stack->undoText();
    m_model.endEditStep();
    // When it could not be undone the document has said why; that stays.
    if (m_model.undo())
        m_status->show(QStringLiteral("Rückgängig: %1").arg(text));
}

void TFormMain::redo()
{
    QUndoStack *stack = m_model.undoStack();
    if (!stack->canRedo())
        return;
    const QString text = stack->redoText();
    m_model.endEditStep();
    if (m_model.redo())
        m_status->show(QStringLiteral("Wiederholt: %1").arg(text));
}

void TFormMain::offerRecovery()
{
    if (recovery->offerLeftovers()) {
        const QString note = visitornumbers::readingNote(m_model.visitors(), m_model.seats());
        if (!note.isEmpty())
            m_status->show(note);
    }
}

void TFormMain::showFileInTitle()
{
    const QString file = m_model.fileName();
    if (m_model.isShared()) {
        // The database and its server, not the whole name with its options.
        const QUrl url(file);
        const QString database = url.path().mid(1);
        const QString name = url.host().isEmpty() ? QStringLiteral("Datenbank %1").arg(database)
                                                  : QStringLiteral("Datenbank %1 auf %2").arg(database, url.host());
        setWindowFilePath(QString());
        setWindowTitle(QStringLiteral("%1 – Platzverwaltung Auenkapelle").arg(name));
        setWindowModified(false);
        return;
    }
    setWindowFilePath(file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath());
    setWindowTitle(file.isEmpty() ? QStringLiteral("Platzverwaltung Auenkapelle[*]")
                                  : QStringLiteral("%1[*] – Platzverwaltung Auenkapelle")
                                        .arg(QFileInfo(file).fileName().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"))));
    setWindowModified(m_model.hasUnsavedChanges());
}

void TFormMain::tabChanged(int index)
{
    m_status->clearPassing();
    QWidget *page = tabs->widget(index);
    if (page == plan)
        plan->redraw();
    else if (page == visitors)
        visitors->showCurrent();
    else if (page == table)
        table->rebuild();
    else if (page == admission) {
        admission->focusCode();
        // What reading the journals found wrong stays in view at the door.
        if (!m_model.journalProblems().isEmpty())
            m_status->show(m_model.journalProblems().join(QLatin1Char(' ')));
    }
}

// Whenever another visitor becomes current (chosen, created, read, or the
// one left after a deletion), "Verwaltung" shows it.
void TFormMain::followModel(const DocumentChange &change)
{
    // A visitor chosen by a click on its row in "Tabelle" stays in the table.
    // Another desk's change moves the current visitor in the list at most:
    // the operator stays on the page where they work.
    const bool current = m_model.isVisitorIndex(m_model.currentIndex());
    const qint32 number = current ? m_model.currentVisitor().id : 0;
    const bool another = !m_model.isShared() || number != m_currentNumber;
    m_currentNumber = number;
    if (change.has(DocumentChange::Current) && current && another && tabs->currentWidget() != table)
        tabs->setCurrentWidget(visitors);
    if (change.has(DocumentChange::File)) {
        showFileInTitle();
        m_status->followConcert();
        // The concert's file is offered again at the next start; a database's
        // name as it is (it holds no password: the store refuses those).
        if (!m_model.fileName().isEmpty() && m_model.fileName() != m_rememberedFile) {
            m_rememberedFile = m_model.fileName();
            AppSettings().setLastFile(databasename::isDatabaseName(m_rememberedFile)
                                          ? m_rememberedFile
                                          : QFileInfo(m_rememberedFile).absoluteFilePath());
        }
    }
    if (change.has(DocumentChange::Titles))
        AppSettings().setTitles(m_model.title1(), m_model.title2());
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // A text field or spin box would take the undo keys for its own text;
    // in this window they belong to the bookings.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        if (pressed == QKeySequence(QKeySequence::Undo) || pressed == QKeySequence(Qt::CTRL | Qt::Key_Y)
            || pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (!m_model.hasUnsavedChanges()) {
        event->accept();
    } else {
        switch (m_dialogs->askSaveBeforeClose(this,
                                              QStringLiteral("Daten wurden geändert. Vor dem Beenden sichern?"))) {
        case UserDialogs::Save: event->setAccepted(actions->saveConcert()); break;
        case UserDialogs::Discard: event->accept(); break;
        case UserDialogs::Cancel: event->ignore(); break;
        }
    }
    // A clean end leaves no recovery file behind, and the next start opens
    // at this size (a maximised window at the size it had before).
    if (event->isAccepted()) {
        recovery->discard();
        AppSettings settings;
        settings.setWindowSize(isMaximized() ? normalGeometry().size() : size());
        settings.setWindowGeometry(saveGeometry());
    }
}
