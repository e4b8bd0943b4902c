#include "tformmain.h"

#include "appsettings.h"
#include "listprintjob.h"
#include "printerprovider.h"
#include "seatplanpage.h"
#include "tablepage.h"
#include "ticketprintjob.h"
#include "userdialogs.h"
#include "visitorpage.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFormMain::TFormMain(BookingModel &model, UserDialogs *dialogs, PrinterProvider *printers, QWidget *parent)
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
    // The controls are placed for a small font.
    QFont f = font();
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
    wirePages();
    // The window is designed with "Verwaltung" active; start-up shows the plan.
    tabs->setCurrentIndex(0);
}

TFormMain::~TFormMain()
{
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
    connect(table->printSeatPlanAction, &QAction::triggered, lists, &ListPrintJob::printSeatPlan);
    connect(table->printDoorListAction, &QAction::triggered, lists, &ListPrintJob::printDoorList);
}

QPrinter *TFormMain::printer()
{
    return tickets->printer();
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
    if (what & BookingModel::CurrentChanged && m_model.isVisitorIndex(m_model.currentGuest()))
        tabs->setCurrentWidget(visitors);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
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
    // The next start opens at this size (a maximised window at the size it
    // had before).
    if (event->isAccepted())
        AppSettings().setWindowSize(isMaximized() ? normalGeometry().size() : size());
}
