#include "tformmain.h"

#include "appsettings.h"
#include "crashrecovery.h"
#include "listprintjob.h"
#include "printerprovider.h"
#include "sansface.h"
#include "seatplanpage.h"
#include "tablepage.h"
#include "ticketprintjob.h"
#include "userdialogs.h"
#include "visitorpage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QUndoStack>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFormMain::TFormMain(BookingModel &model, UserDialogs *dialogs, PrinterProvider *printers,
                     const QString &recoveryFolder, QWidget *parent)
    : QWidget(parent)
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
    setWindowTitle(QStringLiteral("Platzverwaltung Auenkapelle "));
    // The controls are placed for a small font of the program's own face.
    QFont f = sansface::font();
    f.setPixelSize(11);
    setFont(f);
    resize(424, 640);
    // The window grows, never below its designed size, and opens at the
    // size it had when last closed.
    setMinimumSize(424, 640);
    const QSize kept = AppSettings().windowSize();
    if (kept.isValid())
        resize(kept);

    buildTabs();
    // The window is designed with "Verwaltung" active; start-up shows the plan.
    // Switched before the tabs are wired: the plan page has just drawn the
    // plan, and drawing it again would only lengthen the start.
    tabs->setCurrentIndex(0);
    recovery = new CrashRecovery(m_model, *visitors, *m_dialogs, recoveryFolder, this);
    wirePages();
    buildUndoActions();
}

TFormMain::~TFormMain()
{
    qApp->removeEventFilter(this);
    // The pages go before the window; nothing they still signal on the way
    // (a price box losing its focus) may reach a handler of a page half gone.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, nullptr, nullptr);
}

void TFormMain::buildTabs()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs = new QTabWidget(this);
    tabs->setTabPosition(QTabWidget::North);
    layout->addWidget(tabs, 1);
    // The status line changes with every mouse move over the plan; it sits in
    // a strip of its own so a new text does not lay out the whole window.
    m_statusStrip = new QWidget(this);
    m_statusStrip->setFixedHeight(24);
    statusLine = new QLabel(m_statusStrip);
    statusLine->setGeometry(0, 0, 424, 24);
    m_statusStrip->installEventFilter(this);
    layout->addWidget(m_statusStrip);

    plan = new SeatPlanPage(m_model, this);
    visitors = new VisitorPage(m_model, *m_dialogs, this);
    table = new TablePage(m_model, *m_dialogs, this);
    tabs->addTab(plan, QStringLiteral("Sitzplan"));
    tabs->addTab(visitors, QStringLiteral("Verwaltung"));
    tabs->addTab(table, QStringLiteral("Tabelle"));
    tabs->setCurrentIndex(1);

    tickets = new TicketPrintJob(
        m_model, *m_dialogs, *m_printers, [this] { return qMakePair(visitors->title1(), visitors->title2()); },
        this);
    lists = new ListPrintJob(
        m_model, *m_dialogs, [this] { return tickets->printer(); },
        [this] { return qMakePair(visitors->title1(), visitors->title2()); }, this);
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
            table->menu->popup(tabs->tabBar()->mapToGlobal(pos));
    });

    connect(plan, &SeatPlanPage::statusMessage, this, &TFormMain::showStatus);
    connect(visitors, &VisitorPage::statusMessage, this, &TFormMain::showStatus);
    connect(tickets, &TicketPrintJob::statusMessage, this, &TFormMain::showStatus);

    const auto showPlan = [this] { tabs->setCurrentWidget(plan); };
    connect(plan, &SeatPlanPage::showRequested, this, showPlan);
    connect(visitors, &VisitorPage::reserveModeRequested, this, showPlan);
    connect(visitors->reserveButton, &QPushButton::toggled, plan, &SeatPlanPage::setReserveMode);
    connect(plan, &SeatPlanPage::visitorChosen, &m_model, &BookingModel::setCurrent);
    connect(&m_model, &BookingModel::changed, this, &TFormMain::followModel);

    connect(visitors->printOneButton, &QPushButton::clicked, tickets, &TicketPrintJob::printCurrentTicket);
    connect(visitors->printAllButton, &QPushButton::clicked, tickets, &TicketPrintJob::printVisitorTickets);
    connect(visitors->printRemainderButton, &QPushButton::clicked, tickets,
            &TicketPrintJob::printRemainderTickets);
    connect(tickets, &TicketPrintJob::printingVisitor, this, [this](int index) {
        tabs->setCurrentWidget(visitors);
        visitors->showVisitorFields(index);
    });
    connect(tickets, &TicketPrintJob::batchEnded, visitors, &VisitorPage::showCurrent);

    connect(recovery, &CrashRecovery::statusMessage, this, &TFormMain::showStatus);
    connect(tickets, &TicketPrintJob::aboutToPrint, recovery, &CrashRecovery::flushNow);
    connect(visitors, &VisitorPage::saved, recovery, &CrashRecovery::discard);
    // What is not saved yet is made safe before anything is printed.
    for (QAction *print : {table->printSeatPlanAction, table->printDoorListAction})
        connect(print, &QAction::triggered, recovery, &CrashRecovery::flushNow);
    connect(table->printSeatPlanAction, &QAction::triggered, lists, &ListPrintJob::printSeatPlan);
    connect(table->printDoorListAction, &QAction::triggered, lists, &ListPrintJob::printDoorList);
}

void TFormMain::buildUndoActions()
{
    // Wherever the focus is in the window, these keys undo and redo the
    // bookings, not the text of a field (see eventFilter).
    auto *undoAction = new QAction(this);
    undoAction->setShortcut(QKeySequence::Undo);
    connect(undoAction, &QAction::triggered, this, &TFormMain::undo);
    auto *redoAction = new QAction(this);
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redoAction, &QAction::triggered, this, &TFormMain::redo);
    addActions({undoAction, redoAction});
    qApp->installEventFilter(this);
}

void TFormMain::undo()
{
    QUndoStack *stack = m_model.undoStack();
    if (!stack->canUndo())
        return;
    const QString text = stack->undoText();
    m_model.endEditStep();
    stack->undo();
    showStatus(QStringLiteral("Rückgängig: %1").arg(text));
}

void TFormMain::redo()
{
    QUndoStack *stack = m_model.undoStack();
    if (!stack->canRedo())
        return;
    const QString text = stack->redoText();
    m_model.endEditStep();
    stack->redo();
    showStatus(QStringLiteral("Wiederholt: %1").arg(text));
}

void TFormMain::offerRecovery()
{
    recovery->offerLeftovers();
}

void TFormMain::showStatus(const QString &text)
{
    statusLine->setText(text);
}

void TFormMain::tabChanged(int index)
{
    statusLine->clear();
    QWidget *page = tabs->widget(index);
    if (page == plan)
        plan->redraw();
    else if (page == visitors)
        visitors->showCurrent();
    else if (page == table)
        table->rebuild();
}

// Whenever another visitor becomes current (chosen, created, read, or the
// one left after a deletion), "Verwaltung" shows it.
void TFormMain::followModel(BookingModel::Changes what)
{
    if (what & BookingModel::CurrentChanged && m_model.isVisitorIndex(m_model.currentIndex()))
        tabs->setCurrentWidget(visitors);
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
    if (watched == m_statusStrip && event->type() == QEvent::Resize)
        statusLine->setGeometry(m_statusStrip->rect());
    return QWidget::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (!m_model.hasUnsavedChanges()) {
        event->accept();
    } else {
        switch (m_dialogs->askSaveBeforeClose(this,
                                              QStringLiteral("Daten wurden geändert. Vor dem Beenden sichern?"))) {
        case UserDialogs::Save: event->setAccepted(visitors->saveData()); break;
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
        settings.setTitles(visitors->title1(), visitors->title2());
    }
}
