#include "tformmain.h"

#include "fileerrors.h"
#include "halllayout.h"
#include "numformat.h"
#include "planview.h"
#include "register.h"
#include "ticketpainter.h"
#include "wholenumberbox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QImage floorPlan()
{
    return QImage(QStringLiteral(":/floorplan.png"));
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = -1, int h = -1)
{
    auto *l = new QLabel(text, parent);
    if (w < 0)
        l->adjustSize();
    l->setGeometry(x, y, w < 0 ? l->width() : w, h < 0 ? l->height() : h);
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, const QString &hint, int x, int y, int w, int h,
                    bool staysPressed = false)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(x, y, w, h);
    b->setToolTip(hint);
    if (staysPressed) {
        b->setCheckable(true);
        // The pressed state shows in the text colour Tomato.
        b->setStyleSheet(QStringLiteral("QPushButton:checked { color: #FF6347; }"));
    }
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &text, const QString &hint, int x, int y, int w, int h)
{
    auto *e = new QLineEdit(text, parent);
    e->setGeometry(x, y, w, h);
    e->setToolTip(hint);
    e->setCursorPosition(0);
    return e;
}

WholeNumberBox *numberBox(QWidget *parent, int min, int max, int value, const QString &hint, int x, int y,
                          int w, int h)
{
    auto *n = new WholeNumberBox(parent);
    n->setRange(min, max);
    n->setValue(value);
    n->setToolTip(hint);
    n->setGeometry(x, y, w, h);
    return n;
}

QPlainTextEdit *memo(QWidget *parent, const QString &hint, int x, int y, int w, int h)
{
    auto *m = new QPlainTextEdit(parent);
    m->setGeometry(x, y, w, h);
    m->setToolTip(hint);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The lines are padded into columns, so they need even-width letters.
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    m->setFont(mono);
    return m;
}

} // namespace

TFormMain::TFormMain(AppState &state, UserDialogs *dialogs, PrinterProvider *printers, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_printers(printers)
    , m_plan(floorPlan())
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TabControl1 = new QTabWidget(this);
    TabControl1->setTabPosition(QTabWidget::North);
    layout->addWidget(TabControl1, 1);
    // The status line changes with every mouse move over the plan; it sits in
    // a strip of its own so a new text does not lay out the whole window.
    m_statusStrip = new QWidget(this);
    m_statusStrip->setFixedHeight(24);
    LabelStatus = new QLabel(m_statusStrip);
    LabelStatus->setGeometry(0, 0, 424, 24);
    m_statusStrip->installEventFilter(this);
    layout->addWidget(m_statusStrip);

    buildSitzplanTab();
    buildVerwaltungTab();
    buildTabelleTab();

    // The window is designed with "Verwaltung" active; start-up switches.
    TabControl1->setCurrentIndex(1);
    connectHandlers();
    FormCreate();
    m_creating = false;
}

TFormMain::~TFormMain()
{
    // The base class destroys the controls after this object has stopped
    // being a TFormMain; the price box losing its focus then must not reach a
    // handler of a window that is half gone.
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TFormMain::buildSitzplanTab()
{
    TabItem1 = new QWidget;
    TabControl1->addTab(TabItem1, QStringLiteral("Sitzplan"));

    Image1 = new PlanView(TabItem1);
    Image1->setGeometry(1, 8, 404, 513);
    Image1->setImage(&m_plan.image());

    // The price panel sits at (315, 515) relative to the plan, over its lower
    // right corner.
    PanelPreis = new QFrame(TabItem1);
    PanelPreis->setFrameShape(QFrame::StyledPanel);
    PanelPreis->setAutoFillBackground(true);
    PanelPreis->setGeometry(1 + 315, 8 + 515, 89, 50);
    Label10 = label(PanelPreis, QStringLiteral("Kartenpreis €"), 8, 1, 73, 15);
    NumberBoxPreis = numberBox(PanelPreis, 0, 1000, 0, QString(), 8, 20, 65, 22);
    PanelPreis->setVisible(false);

    ComboBoxStuehle = new QComboBox(TabItem1);
    ComboBoxStuehle->addItems({QStringLiteral("Nur Bänke"), QStringLiteral("Min. Bestuhlung"),
                               QStringLiteral("Max. Bestuhlung")});
    ComboBoxStuehle->setCurrentIndex(hall::MaxBestuhlung);
    ComboBoxStuehle->setGeometry(13, 568, 164, 22);

    ButtonFreiPlatz = button(TabItem1, QStringLiteral("Platz freigeben"), QStringLiteral("Plätze freigeben"),
                             197, 568, 100, 22, true);
    ButtonPlatzPreis = button(TabItem1, QStringLiteral("Platzpreis ändern"), QStringLiteral("Platzpreis ändern"),
                              305, 568, 100, 22, true);
    PanelPreis->raise();
}

void TFormMain::buildVerwaltungTab()
{
    TabItem2 = new QWidget;
    TabControl1->addTab(TabItem2, QStringLiteral("Verwaltung"));
    Panel1 = new QFrame(TabItem2);
    auto *pageLayout = new QVBoxLayout(TabItem2);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Panel1);
    QWidget *p = Panel1;

    Label2 = label(p, QStringLiteral("Idx               Name                                       Ort"), 37, 8, 339, 17);
    SpinBox1 = numberBox(p, 0, 200, 0, QStringLiteral("Besuchernummer"), 2, 25, 75, 22);
    SpinBox1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    EditName = edit(p, QString(), QStringLiteral("Besuchername"), 85, 25, 153, 22);
    EditOrt = edit(p, QString(), QStringLiteral("Besucherort"), 243, 25, 168, 22);
    // A ';' would split the field in the data file.
    const QRegularExpression noSemicolon(QStringLiteral("[^;]*"));
    EditName->setValidator(new QRegularExpressionValidator(noSemicolon, EditName));
    EditOrt->setValidator(new QRegularExpressionValidator(noSemicolon, EditOrt));
    Label11 = label(p, QStringLiteral("Nr"), 90, 47, 32, 17);
    Label8 = label(p, QStringLiteral("Bemerkung"), 243, 47, 74, 17);
    NumberBoxPerson = numberBox(p, INT_MIN, INT_MAX, 0, QString(), 85, 63, 37, 22);
    NumberBoxPerson->setReadOnly(true);
    NumberBoxPerson->setFocusPolicy(Qt::NoFocus);
    EditBem = edit(p, QString(), QStringLiteral("Bemerkungen zb. Telefon/Mail"), 245, 63, 169, 22);
    Label7 = label(p, QStringLiteral("Eintrittskarten"), 8, 84, 82, 17);
    Label1 = label(p, QStringLiteral("Kat. Preis €"), 247, 90, 109, 17);
    ButtonNeuGast = button(p, QStringLiteral("Neuer Besucher"), QStringLiteral("Legt neuen Besucher an."), 316, 93,
                           100, 22);
    MemoKarten = memo(p, QStringLiteral("Reservierte Karten"), 8, 104, 231, 77);
    Label3 = label(p, QStringLiteral("1"), 249, 114, 11, 17);
    TicketPreis1 = numberBox(p, 0, 100, 20, QStringLiteral("Preis Kategorie 1"), 268, 115, 40, 22);
    ButonDelGast = button(p, QStringLiteral("Besucher löschen"), QStringLiteral("Besucher löschen und Plätze freigeben"),
                          316, 123, 100, 22);
    Ticketpreis2 = numberBox(p, 0, 100, 20, QStringLiteral("Preis Kategorie 2"), 268, 137, 40, 22);
    Label5 = label(p, QStringLiteral("2"), 249, 139, 11, 17);
    ButtonReservPlatz = button(p, QStringLiteral("Platz resevieren"), QStringLiteral("Plaätze reservieren"), 316, 153,
                               100, 22, true);
    Ticketpreis3 = numberBox(p, 0, 100, 20, QStringLiteral("Preis Kategorie 3"), 268, 159, 40, 22);
    Label6 = label(p, QStringLiteral("3"), 249, 164, 11, 17);
    Label4 = label(p, QStringLiteral("Dateiname "), 8, 195);
    Button1 = button(p, QStringLiteral("Daten lesen"), QStringLiteral("Daten einlesen"), 316, 201, 100, 20);
    Edit1 = edit(p, QStringLiteral("Beispieldaten.csv"), QStringLiteral("Dateiauswahl mit Doppelklick links"), 8, 213,
                 300, 20);
    Button3 = button(p, QStringLiteral("Daten sichern"), QStringLiteral("Daten speichern"), 316, 229, 100, 20);
    Label9 = label(p, QStringLiteral("Titel"), 8, 232, 33, 17);
    EditTitel1 = edit(p, QStringLiteral("Solvane Konzert"), QStringLiteral("Konzerttitel"), 8, 250, 300, 22);
    EditTitel2 = edit(p, QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"), QStringLiteral("Datum,Uhrzeit, Ort"),
                      8, 274, 300, 22);
    Button6 = button(p, QStringLiteral("Kartendruck"), QStringLiteral("Druckt alle Eintrittskarten"), 316, 290, 100, 22);
    Memo1 = memo(p, QStringLiteral("Buchungsinformationen"), 8, 301, 300, 72);
    Button2 = button(p, QStringLiteral("Einzelkarte"), QStringLiteral("Druckt aktuelle Eintrittskarte"), 316, 320, 100,
                     22);
    Button4 = button(p, QStringLiteral("Restkartendruck"), QStringLiteral("Druckt alle Restkarten"), 316, 350, 100, 22);

    // The ticket preview fills the lower part of the page.
    ImageEK = new QLabel(p);
    ImageEK->setAlignment(Qt::AlignCenter);
    ImageEK->setGeometry(0, 381, 424, 209);
    Panel1->installEventFilter(this);
}

void TFormMain::buildTabelleTab()
{
    TabItem3 = new QWidget;
    TabControl1->addTab(TabItem3, QStringLiteral("Tabelle"));
    auto *pageLayout = new QVBoxLayout(TabItem3);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    StringGrid1 = new QTableWidget(100, 5, TabItem3);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort"),
                                            QStringLiteral("Bemerkung"), QStringLiteral("Plätze")});
    StringGrid1->setColumnWidth(0, 34);
    StringGrid1->setColumnWidth(1, 127);
    StringGrid1->setColumnWidth(2, 87);
    StringGrid1->horizontalHeader()->setSectionsMovable(true);
    StringGrid1->horizontalHeader()->setSectionsClickable(true);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setShowGrid(true);
    StringGrid1->setAlternatingRowColors(false);
    StringGrid1->verticalHeader()->setVisible(false);
    pageLayout->addWidget(StringGrid1);

    PopupMenu1 = new QMenu(this);
    SortName = PopupMenu1->addAction(QStringLiteral("Namen sortieren"));
    DruckListe = PopupMenu1->addAction(QStringLiteral("Tabelle drucken"));
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos)); });
    TabItem3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabItem3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(TabItem3->mapToGlobal(pos)); });
    // The tab itself carries the menu too.
    TabControl1->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabControl1->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (TabControl1->tabBar()->tabAt(pos) == 2)
            PopupMenu1->popup(TabControl1->tabBar()->mapToGlobal(pos));
    });
}

void TFormMain::connectHandlers()
{
    connect(TabControl1, &QTabWidget::currentChanged, this, [this] { TabControl1Change(); });
    connect(ComboBoxStuehle, &QComboBox::currentIndexChanged, this, [this] { ComboBoxStuehleChange(); });
    connect(TicketPreis1, &QSpinBox::valueChanged, this, [this] { TicketPreis1Change(); });
    connect(Ticketpreis2, &QSpinBox::valueChanged, this, [this] { Ticketpreis2Change(); });
    connect(Ticketpreis3, &QSpinBox::valueChanged, this, [this] { Ticketpreis3Change(); });

    connect(Image1, &PlanView::mousePressed, this,
            [this](Qt::MouseButton b, const QPointF &pos) { Image1MouseDown(b, pos); });
    connect(Image1, &PlanView::mouseMoved, this, [this](const QPointF &pos) { Image1MouseMove(pos); });
    connect(ButtonReservPlatz, &QPushButton::clicked, this, [this] { ButtonReservPlatzClick(); });
    connect(ButtonFreiPlatz, &QPushButton::clicked, this, [this] { ButtonFreiPlatzClick(); });
    connect(ButtonPlatzPreis, &QPushButton::clicked, this, [this] { ButtonPlatzPreisClick(); });
    connect(NumberBoxPreis, &QSpinBox::valueChanged, this, [this] { NumberBoxPreisChange(); });
    connect(NumberBoxPreis, &WholeNumberBox::focusEntered, this, [this] { NumberBoxPreisEnter(); });
    connect(NumberBoxPreis, &WholeNumberBox::focusLeft, this, [this] { NumberBoxPreisExit(); });

    connect(SpinBox1, &QSpinBox::valueChanged, this, [this] { SpinBox1Change(); });
    connect(EditName, &QLineEdit::textChanged, this, [this] { EditNameChange(); });
    connect(EditOrt, &QLineEdit::textChanged, this, [this] { EditOrtChange(); });
    connect(EditBem, &QLineEdit::textChanged, this, [this] { EditBemChange(); });
    connect(ButtonNeuGast, &QPushButton::clicked, this, [this] { ButtonNeuGastClick(); });
    connect(ButonDelGast, &QPushButton::clicked, this, [this] { ButonDelGastClick(); });
    Label4->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    Edit1->installEventFilter(this);
    EditName->installEventFilter(this);
    connect(SpinBox1, &WholeNumberBox::doubleClicked, this, [this] { SpinBox1DblClick(); });

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { StringGrid1CellDblClick(column, row); });
    connect(SortName, &QAction::triggered, this, [this] { SortNameClick(); });
    connect(DruckListe, &QAction::triggered, this, [this] { DruckListeClick(); });
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit1) {
            Edit1DblClick();
            return true;
        }
        if (watched == EditName) {
            EditNameDblClick();
            return false;
        }
    }
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease) {
        ButonDelGastClick();
        return true;
    }
    if (watched == m_statusStrip && event->type() == QEvent::Resize)
        LabelStatus->setGeometry(m_statusStrip->rect());
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        // The preview stays aligned to the bottom of the page, full width.
        ImageEK->setGeometry(0, Panel1->height() - 209, Panel1->width(), 209);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- start-up

void TFormMain::FormCreate()
{
    TabControl1->setCurrentIndex(0); // runs TabControl1Change: clears status, draws the empty table's labels
    SetSeatPoinT();
    DrawAllSeats();
    SetKategoriePreis();
    m_state.Persons = PersonList(1);
    markSaved();
}

void TFormMain::TabControl1Change()
{
    LabelStatus->setText(QString());
    switch (TabControl1->currentIndex()) {
    case 0: DrawAllSeats(); break;
    case 1: GetPerson(); break;
    case 2: MachTabelle(); break;
    default: break;
    }
}

void TFormMain::showError(const QString &message)
{
    m_dialogs->error(this, fileerrors::withFullStop(message));
}

// ------------------------------------------------------ seat table and plan

void TFormMain::SetSeatPoinT()
{
    ::SetSeatPoinT(m_state.Seats, ComboBoxStuehle->currentIndex());
}

void TFormMain::ReSetPatzNr()
{
    ::ReSetPatzNr(m_state.Seats, ComboBoxStuehle->currentIndex());
}

void TFormMain::ComboBoxStuehleChange()
{
    ReSetPatzNr();
    DrawAllSeats();
    Belegt();
}

void TFormMain::SetKategoriePreis()
{
    ::SetKategoriePreis(m_state.Seats, TicketPreis1->value(), Ticketpreis2->value(), Ticketpreis3->value());
}

void TFormMain::TicketPreis1Change() { SetKategoriePreis(); }
void TFormMain::Ticketpreis2Change() { SetKategoriePreis(); }
void TFormMain::Ticketpreis3Change() { SetKategoriePreis(); }

void TFormMain::DrawAllSeats()
{
    m_plan.DrawAllSeats(m_state.Seats);
    Image1->update();
}

int TFormMain::LocateSeat(float x, float y) const
{
    return ::LocateSeat(m_state.Seats, x, y);
}

// ------------------------------------------------------------ mouse on plan

QString TFormMain::seatStatusText(int seat) const
{
    const TPlatz &s = m_state.Seats[seat];
    if (s.GastNr > 0) {
        const TPerson &guest = m_state.Persons.value(GetGastIdx(s.GastNr));
        return QStringLiteral("Sitz %1 Reihe %2 Platz %3 Gast %4 Preis %5€")
            .arg(seat)
            .arg(s.Reihe)
            .arg(s.PlatzNr)
            .arg(guest.Name, numformat::fixed(s.Preis, 5, 2));
    }
    return QStringLiteral("Sitz %1 Reihe %2 Platz %3  Preis %4€ %5")
        .arg(seat)
        .arg(s.Reihe)
        .arg(s.PlatzNr)
        .arg(numformat::fixed(s.Preis, 5, 2), QStringLiteral("Frei"));
}

void TFormMain::Image1MouseMove(const QPointF &pos)
{
    const QPointF p = plangeo::controlToLayout(pos, QSizeF(Image1->size()));
    m_state.SelectedSeat = LocateSeat(float(p.x()), float(p.y()));
    if (m_state.SelectedSeat <= 0)
        return;
    LabelStatus->setText(seatStatusText(m_state.SelectedSeat));
}

void TFormMain::Image1MouseDown(Qt::MouseButton button, const QPointF &pos)
{
    const QPointF p = plangeo::controlToLayout(pos, QSizeF(Image1->size()));
    m_state.SelectedSeat = LocateSeat(float(p.x()), float(p.y()));
    const int seat = m_state.SelectedSeat;
    if (seat <= 0)
        return;

    if (button == Qt::RightButton) {
        if (ButtonFreiPlatz->isChecked()) {
            m_state.Seats[seat].GastNr = 0;
            DrawAllSeats();
        }
        if (ButtonReservPlatz->isChecked()) {
            if (m_state.Seats[seat].GastNr == 0)
                m_state.Seats[seat].GastNr = m_state.Persons.value(m_state.CurrentGuest).Id;
            DrawAllSeats();
        }
        if (ButtonPlatzPreis->isChecked()) {
            PanelPreis->setVisible(true);
            // A price typed for the seat the panel was open on is kept before
            // the panel moves to the new seat.
            if (m_state.PriceEditSeat > 0 && m_state.PriceEditSeat != seat) {
                NumberBoxPreis->interpretText();
                m_state.Seats[m_state.PriceEditSeat].Preis = float(NumberBoxPreis->value());
            }
            m_state.PriceEditSeat = seat;
            NumberBoxPreis->setRoundedValue(m_state.Seats[seat].Preis);
            NumberBoxPreis->setFocus(Qt::OtherFocusReason);
        }
    }

    if (m_state.Seats[seat].GastNr > 0) {
        if (button == Qt::LeftButton)
            SpinBox1->setValue(GetGastIdx(m_state.Seats[seat].GastNr));
        LabelStatus->setText(seatStatusText(seat));
    } else {
        LabelStatus->setText(seatStatusText(seat));
    }
}

void TFormMain::ButtonReservPlatzClick()
{
    if (!ButtonReservPlatz->isChecked())
        return;
    TabControl1->setCurrentIndex(0);
    LabelStatus->setText(QStringLiteral("Sitzplätze mit rechter Maustaste auswählen."));
}

void TFormMain::ButtonFreiPlatzClick()
{
    if (!ButtonFreiPlatz->isChecked())
        return;
    TabControl1->setCurrentIndex(0);
    LabelStatus->setText(QStringLiteral("Freizugebende Plätze mit rechter Maustaste auswählen."));
}

void TFormMain::ButtonPlatzPreisClick()
{
    if (ButtonPlatzPreis->isChecked()) {
        PanelPreis->setVisible(true);
        TabControl1->setCurrentIndex(0);
        LabelStatus->setText(QStringLiteral("Platz mit rechter Maustaste auswählen und ändern."));
    } else {
        PanelPreis->setVisible(false);
    }
}

// The price box always edits the seat the panel was opened on; the seat under
// the mouse may have changed meanwhile.
void TFormMain::NumberBoxPreisChange()
{
    const int seat = m_state.PriceEditSeat;
    if (seat > 0 && seat < m_state.Seats.size())
        m_state.Seats[seat].Preis = float(NumberBoxPreis->value());
}

void TFormMain::NumberBoxPreisEnter()
{
    const int seat = m_state.PriceEditSeat;
    if (seat > 0 && seat < m_state.Seats.size())
        NumberBoxPreis->setRoundedValue(m_state.Seats[seat].Preis);
}

void TFormMain::NumberBoxPreisExit()
{
    const int seat = m_state.PriceEditSeat;
    m_state.PriceEditSeat = 0;
    if (seat > 0 && seat < m_state.Seats.size())
        m_state.Seats[seat].Preis = float(NumberBoxPreis->value());
    PanelPreis->setVisible(false);
}

// --------------------------------------------------------- visitor register

bool TFormMain::isVisitorIndex(int idx) const
{
    return idx >= 1 && idx < m_state.Persons.size();
}

int TFormMain::GetGastIdx(int nr) const
{
    return ::GetGastIdx(m_state.Persons, nr);
}

void TFormMain::GetPerson()
{
    if (!isVisitorIndex(m_state.CurrentGuest))
        return;
    TabControl1->setCurrentIndex(1);
    // The nested tab change may have shown the visitor already; show it again
    // from the record as it is now.
    const TPerson person = m_state.Persons[m_state.CurrentGuest];
    NumberBoxPerson->setValue(person.Id);
    EditName->setText(person.Name);
    EditOrt->setText(person.Ort);
    EditBem->setText(person.Bem);
    MemoKarten->setPlainText(reservedSeatLines(m_state.Persons, m_state.Seats, m_state.CurrentGuest).join(u'\n'));
}

void TFormMain::clearVisitorFields()
{
    NumberBoxPerson->setValue(0);
    EditName->clear();
    EditOrt->clear();
    EditBem->clear();
    MemoKarten->clear();
    ImageEK->clear();
}

void TFormMain::DeletePerson(int n)
{
    ::DeletePerson(m_state.Persons, m_state.Seats, n);
}

void TFormMain::ButtonNeuGastClick()
{
    if (m_dialogs->confirm(this, QStringLiteral("Neuer Besucher ?"))) {
        const int index = m_state.Persons.size();
        TPerson person;
        person.Id = newVisitorId(m_state.Persons, index);
        m_state.Persons.append(person);
        m_state.CurrentGuest = index;
        MemoKarten->clear();
        GetPerson();
        SpinBox1->setLowerBound(0);
        SpinBox1->setUpperBound(m_state.CurrentGuest);
        SpinBox1->setValue(m_state.Persons.size() - 1);
    } else if (isVisitorIndex(SpinBox1->value())) {
        m_state.CurrentGuest = SpinBox1->value();
    }
    LabelStatus->setText(QStringLiteral("Zu reservierende Plätze mit rechter Maustaste auswählen."));
}

void TFormMain::ButonDelGastClick()
{
    if (!isVisitorIndex(m_state.CurrentGuest)) {
        LabelStatus->setText(QStringLiteral("Kein Besucher ausgewählt."));
        return;
    }
    if (!m_dialogs->confirm(this, QStringLiteral("Besucher löschen ?")))
        return;
    DeletePerson(m_state.CurrentGuest);
    // Left at the old number, choosing that number again (in the box or by a
    // click on a booked seat) would change nothing and leave another visitor
    // current.
    setCurrentQuietly(m_state.Persons.size() - 1);
    if (m_state.CurrentGuest == 0)
        clearVisitorFields(); // nothing shown may belong to a deleted visitor
    GetPerson();
    Belegt();
}

void TFormMain::setCurrentQuietly(int index)
{
    m_state.CurrentGuest = index;
    const QSignalBlocker block(SpinBox1);
    SpinBox1->setValue(index);
}

void TFormMain::selectVisitor(int index)
{
    m_state.CurrentGuest = index;
    const int before = SpinBox1->value();
    SpinBox1->setValue(index);
    if (SpinBox1->value() == before)
        SpinBox1Change();
}

void TFormMain::EditNameChange()
{
    if (isVisitorIndex(m_state.CurrentGuest))
        m_state.Persons[m_state.CurrentGuest].Name = EditName->text();
}

void TFormMain::EditOrtChange()
{
    if (isVisitorIndex(m_state.CurrentGuest))
        m_state.Persons[m_state.CurrentGuest].Ort = EditOrt->text();
}

void TFormMain::EditBemChange()
{
    if (isVisitorIndex(m_state.CurrentGuest))
        m_state.Persons[m_state.CurrentGuest].Bem = EditBem->text();
}

void TFormMain::SpinBox1Change()
{
    SpinBox1->setUpperBound(m_state.Persons.size() - 1);
    SpinBox1->setLowerBound(1);
    const int value = SpinBox1->value();
    if (!isVisitorIndex(value)) {
        // No visitor at that number (an empty list): nothing is selected.
        m_state.CurrentGuest = 0;
        return;
    }
    m_state.CurrentGuest = value;
    GetPerson();
    PaintEintrittskarte(value);
    Belegt();
}
