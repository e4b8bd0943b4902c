/*
 * Shows the concert's seat plan, drawn into a canvas, and turns mouse moves and presses on the
 * plan view into seat numbers by hit testing. Presses become seatClicked signals; the document
 * answers through followClick, which may open the price panel on a seat or choose a visitor.
 * Document changes reach onModelChanged, which redraws every seat or only the touched ones and
 * renews the legend when prices change. While a reseating proposal is held in m_preview, the plan
 * shows the proposal's seating, clicks go to the preview, the mode controls are off and the Enter
 * and Escape shortcuts are on; leaveReseating undoes all of this.
 */
#include "seatplanpage.h"

#include "controls.h"
#include "floorplanbits.h"
#include "halllayout.h"
#include "numformat.h"
#include "planlegendview.h"
#include "planview.h"
#include "price.h"
#include "pricebox.h"
#include "reseatpreview.h"
#include "register.h"
#include "seathittest.h"
#include "wholenumberbox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResource>
#include <QShortcut>

namespace {

QImage floorPlan()
{
    // Reads the plan bitmap from the compiled-in resource's uncompressed bytes; the canvas in
    // m_plan is built from it once, in the constructor.
    return floorplanbits::read(QResource(QStringLiteral(":/floorplan.pbm")).uncompressedData());
}

} // namespace

SeatPlanPage::SeatPlanPage(const ConcertDocument &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_plan(floorPlan())
{
    planView = new PlanView(this);
    // The view gets the address of the canvas image, not a copy. redraw draws into m_plan and only
    // calls update, so outside reseating the view must point at m_plan's image again.
    planView->setImage(&m_plan.image());

    // The price panel lies over the plan's lower right corner at every size
    // (placed by placePricePanel whenever the plan view moves or grows).
    pricePanel = new QFrame(this);
    pricePanel->setFrameShape(QFrame::StyledPanel);
    pricePanel->setAutoFillBackground(true);
    pricePanel->resize(89, 50);
    pricePanelLabel = controls::label(pricePanel, QStringLiteral("Kartenpreis €"), 8, 1, 73, 15);
    seatPriceBox = controls::priceBox(pricePanel, 1000, 0, QString(), 8, 20, 65, 22);
    // Hidden until the price mode is switched on or a click asks for a seat's price to be edited.
    pricePanel->setVisible(false);

    variantBox = new QComboBox(this);
    variantBox->addItems({QStringLiteral("Nur Bänke"), QStringLiteral("Min. Bestuhlung"),
                          QStringLiteral("Max. Bestuhlung")});
    // The box index is the variant number, so the three items must stay in variant order.
    variantBox->setCurrentIndex(m_model.variant());
    variantBox->setFixedSize(164, 22);

    freeButton = controls::button(this, QStringLiteral("Platz freigeben"), QStringLiteral("Plätze freigeben"), 0, 0,
                                  100, 22, true);
    freeButton->setFixedSize(100, 22);
    seatPriceButton = controls::button(this, QStringLiteral("Platzpreis ändern"),
                                       QStringLiteral("Platzpreis ändern"), 0, 0, 100, 22, true);
    seatPriceButton->setFixedSize(100, 22);

    // The plan takes all the room the window gives (the view keeps the
    // bitmap's proportions and centres it); under it the legend, then the
    // row of controls, both centred under the plan, at the page's foot.
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(1, 8, 1, 2);
    pageLayout->setSpacing(4);
    pageLayout->addWidget(planView, 1);
    reseatPanel = new QFrame(this);
    reseatPanel->setFrameShape(QFrame::StyledPanel);
    auto *panelLayout = new QVBoxLayout(reseatPanel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->setSpacing(2);
    reseatSummary = new QLabel(reseatPanel);
    reseatSummary->setWordWrap(true);
    panelLayout->addWidget(reseatSummary);
    auto *panelButtons = new QHBoxLayout;
    reseatApplyButton = new QPushButton(QStringLiteral("Übernehmen"), reseatPanel);
    reseatPrintButton = new QPushButton(QStringLiteral("Umsetzungsliste drucken"), reseatPanel);
    reseatCancelButton = new QPushButton(QStringLiteral("Abbrechen"), reseatPanel);
    panelButtons->addWidget(reseatApplyButton);
    panelButtons->addWidget(reseatPrintButton);
    panelButtons->addWidget(reseatCancelButton);
    panelLayout->addLayout(panelButtons);
    reseatPanel->setVisible(false);
    pageLayout->addWidget(reseatPanel);
    legend = new PlanLegendView(this);
    legend->setLegend(planLegend(m_model.state().categoryPrices));
    pageLayout->addWidget(legend);
    auto *controlRow = new QHBoxLayout;
    controlRow->setSpacing(0);
    controlRow->addStretch(1);
    controlRow->addWidget(variantBox);
    controlRow->addSpacing(20);
    controlRow->addWidget(freeButton);
    controlRow->addSpacing(8);
    controlRow->addWidget(seatPriceButton);
    controlRow->addStretch(1);
    pageLayout->addLayout(controlRow);
    // A window not yet shown lays out its tabs only when it is shown; until
    // then the page has the size it has in the window's designed size.
    resize(420, 589);
    // Lays out now, so the plan view already has its place and size when placePricePanel reads
    // them on the next line.
    pageLayout->activate();
    placePricePanel();
    // Each later resize or move of the plan view places the panel anew (see eventFilter).
    planView->installEventFilter(this);
    // The panel was created before the other controls, so it is raised above every sibling to stay
    // on top of the plan.
    pricePanel->raise();

    // The controls are found by these names (the window's tests drive them).
    const std::pair<QObject *, const char *> names[] = {
        {planView, "planView"}, {pricePanel, "pricePanel"}, {seatPriceBox, "seatPriceBox"},
        {variantBox, "variantBox"}, {freeButton, "freeButton"}, {seatPriceButton, "seatPriceButton"},
        {legend, "legend"}, {reseatPanel, "reseatPanel"}, {reseatSummary, "reseatSummary"},
        {reseatApplyButton, "reseatApplyButton"}, {reseatPrintButton, "reseatPrintButton"},
        {reseatCancelButton, "reseatCancelButton"}};
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));

    connect(planView, &PlanView::mousePressed, this, &SeatPlanPage::pressOnPlan);
    connect(planView, &PlanView::mouseMoved, this, &SeatPlanPage::moveOnPlan);
    // A choice by the operator goes straight out as seatingChosen; changes made in code go through
    // showSeating, which blocks this signal.
    connect(variantBox, &QComboBox::currentIndexChanged, this, &SeatPlanPage::seatingChosen);
    connect(freeButton, &QPushButton::clicked, this, &SeatPlanPage::freeModeClicked);
    connect(seatPriceButton, &QPushButton::clicked, this, &SeatPlanPage::priceModeClicked);
    // The price box always edits the seat the panel was opened on; the seat
    // under the mouse may have changed meanwhile.
    connect(seatPriceBox, &PriceBox::valueChanged, this,
            [this](double value) { emit seatPriceTyped(m_priceEditSeat, value); });
    // Reloads the shown price from the document, but only for a seat in range; 0 means no seat is
    // being edited.
    connect(seatPriceBox, &PriceBox::focusEntered, this, [this] {
        if (m_priceEditSeat > 0 && m_priceEditSeat < m_model.seats().size())
            seatPriceBox->setValue(m_model.seats()[m_priceEditSeat].price);
    });
    connect(seatPriceBox, &PriceBox::focusLeft, this, &SeatPlanPage::priceBoxLeft);
    connect(seatPriceBox, &PriceBox::refused, this, &SeatPlanPage::statusMessage);
    connect(seatPriceBox, &PriceBox::clamped, this, [this](double max) {
        emit statusMessage(QStringLiteral("Höchstpreis %1 €").arg(price::format(max)));
    });
    connect(reseatApplyButton, &QPushButton::clicked, this, [this] {
        // The handler ends the preview: the proposal it gets is a copy.
        const reseat::Proposal proposal = m_preview->proposal();
        emit reseatingAccepted(proposal);
    });
    connect(reseatPrintButton, &QPushButton::clicked, this, [this] {
        const reseat::Proposal proposal = m_preview->proposal();
        emit reseatListRequested(proposal);
    });
    connect(reseatCancelButton, &QPushButton::clicked, this, [this] {
        leaveReseating();
        emit statusMessage(QStringLiteral("Umsetzen abgebrochen, nichts geändert."));
    });
    // Enter and Escape act on the proposal wherever the focus is in the
    // window (the question box before it leaves the focus anywhere).
    const auto shortcut = [this](QKeySequence key, QPushButton *button) {
        // Window-wide, so Enter and Escape work wherever the focus is; each starts disabled and is
        // switched on only by startReseating.
        auto *s = new QShortcut(key, this, button, &QPushButton::click, Qt::WindowShortcut);
        s->setEnabled(false);
        m_reseatShortcuts << s;
    };
    shortcut(QKeySequence(Qt::Key_Return), reseatApplyButton);
    shortcut(QKeySequence(Qt::Key_Enter), reseatApplyButton);
    shortcut(QKeySequence(Qt::Key_Escape), reseatCancelButton);
    connect(&m_model, &ConcertDocument::changed, this, &SeatPlanPage::onModelChanged);
    // First drawing of the plan from the document's seats.
    redraw();
}

SeatPlanPage::~SeatPlanPage() = default;

void SeatPlanPage::showSeating(int variant)
{
    // Without the blocker the index change would emit seatingChosen as if the operator had chosen
    // the variant.
    const QSignalBlocker block(variantBox);
    variantBox->setCurrentIndex(variant);
}

void SeatPlanPage::startReseating(const reseat::Proposal &proposal)
{
    // The other modes would act on seats the preview does not show.
    freeButton->setChecked(false);
    // Both modes are unchecked and the price panel closed with no seat open, so nothing left over
    // from the plan can act while the preview is shown.
    seatPriceButton->setChecked(false);
    pricePanel->setVisible(false);
    m_priceEditSeat = 0;
    // Replaces any proposal already shown.
    m_preview = std::make_unique<ReseatPreview>(proposal);
    // Only the box shows the proposal's target seating; the document's variant stays as it is
    // until the proposal is accepted.
    showSeating(proposal.toVariant);
    variantBox->setEnabled(false);
    freeButton->setEnabled(false);
    seatPriceButton->setEnabled(false);
    reseatSummary->setText(m_preview->summary(m_model.visitors()));
    reseatPanel->setVisible(true);
    for (QShortcut *s : m_reseatShortcuts)
        s->setEnabled(true);
    reseatApplyButton->setFocus(Qt::OtherFocusReason);
    drawPreview();
    emit statusMessage(QStringLiteral("Gestrichelt: alter Platz, blau: neuer. Ändern: alten, dann freien anklicken."));
}

void SeatPlanPage::leaveReseating()
{
    // Not reseating: nothing to undo, so calling this twice is harmless.
    if (!m_preview)
        return;
    m_preview.reset();
    for (QShortcut *s : m_reseatShortcuts)
        s->setEnabled(false);
    m_previewImage = QImage();
    // Points the view back at the canvas before redraw draws the real seats into it.
    planView->setImage(&m_plan.image());
    reseatPanel->setVisible(false);
    variantBox->setEnabled(true);
    freeButton->setEnabled(true);
    seatPriceButton->setEnabled(true);
    // The box goes back to the concert's seating, silently.
    showSeating(m_model.variant());
    redraw();
}

const reseat::Proposal &SeatPlanPage::reseatProposal() const
{
    // Callers must check isReseating first; there is no proposal otherwise.
    Q_ASSERT(m_preview);
    return m_preview->proposal();
}

void SeatPlanPage::drawPreview()
{
    // Draws the seating the proposal would give into the canvas, with no visitor highlighted, then
    // copies it so the marks go on the copy only. The canvas keeps the unmarked seating until
    // redraw after leaving the preview.
    const SeatTable after = m_preview->seatsAfter(m_model.seats());
    m_plan.drawEverySeat(after, 0);
    m_previewImage = m_plan.image();
    m_preview->paintMarks(m_previewImage, after);
    planView->setImage(&m_previewImage);
    planView->update();
}

void SeatPlanPage::clickInPreview(int seat)
{
    // The preview works out what the click changes and returns a text for the status bar; the
    // summary and the plan are renewed after each click.
    const QString text = m_preview->click(m_model.seats(), m_model.visitors(), seat);
    reseatSummary->setText(m_preview->summary(m_model.visitors()));
    drawPreview();
    if (!text.isEmpty())
        emit statusMessage(text);
}

void SeatPlanPage::keyPressEvent(QKeyEvent *event)
{
    // Handles the same keys as the shortcuts when the key reaches the page itself; both paths
    // click the same buttons.
    if (m_preview) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: reseatApplyButton->click(); return;
        case Qt::Key_Escape: reseatCancelButton->click(); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

void SeatPlanPage::redraw()
{
    // While reseating, a redraw renews the preview rather than the plan as it is.
    if (m_preview) {
        drawPreview();
        return;
    }
    // The current visitor's seats show in a colour of their own.
    const qint32 current = m_model.isVisitorIndex(m_model.currentIndex()) ? m_model.currentVisitor().id : 0;
    m_plan.drawEverySeat(m_model.seats(), current);
    planView->update();
}

void SeatPlanPage::placePricePanel()
{
    // The part of the view the bitmap fills, moved into page coordinates by the view's position.
    // If that rect ends at right 400 and bottom 500, the 89 by 50 panel is placed with its top
    // left at (311, 450).
    const QRectF bitmap = plangeo::fittedBitmapRect(QSizeF(planView->size())).translated(planView->pos());
    const QPoint corner(int(bitmap.right()), int(bitmap.bottom()));
    pricePanel->move(corner - QPoint(pricePanel->width(), pricePanel->height()));
}

void SeatPlanPage::showPricePanel()
{
    placePricePanel();
    pricePanel->setVisible(true);
}

bool SeatPlanPage::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on; the filter only watches.
    if (watched == planView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placePricePanel();
    return QWidget::eventFilter(watched, event);
}

void SeatPlanPage::onModelChanged(const DocumentChange &change)
{
    if (change.has(DocumentChange::Prices))
        legend->setLegend(planLegend(m_model.state().categoryPrices));
    // A proposal is made for the bookings as they were: any change of them
    // ends it.
    if (m_preview && (change.what & (DocumentChange::Seats | DocumentChange::Variant | DocumentChange::VisitorList))) {
        // leaveReseating redraws every seat itself, so the partial redraw below is skipped.
        leaveReseating();
        emit statusMessage(QStringLiteral("Umsetzen abgebrochen: die Belegung hat sich geändert."));
        return;
    }
    // Keeps the box in step with a variant set elsewhere, without sending it back as a choice.
    if (change.has(DocumentChange::Variant) && variantBox->currentIndex() != m_model.variant()) {
        const QSignalBlocker block(variantBox);
        variantBox->setCurrentIndex(m_model.variant());
    }
    // Another current visitor or another seating changes many seats; a
    // booking or a price only the seats it touched.
    if (change.what & (DocumentChange::Variant | DocumentChange::Current | DocumentChange::VisitorList)
        || (change.has(DocumentChange::Seats) && change.seats.isEmpty())) {
        // A seat change with an empty seat list is taken to mean all seats.
        redraw();
    } else if (change.has(DocumentChange::Seats)) {
        const qint32 current = m_model.isVisitorIndex(m_model.currentIndex()) ? m_model.currentVisitor().id : 0;
        // Only the seats named in the change are drawn again, coloured for the current visitor.
        m_plan.drawSeats(m_model.seats(), change.seats, current);
        planView->update();
    }
}

ConcertDocument::SeatModes SeatPlanPage::modes() const
{
    // Reserving is set from outside through setReserveMode, the other two from the checked
    // buttons; more than one flag can be on at once.
    ConcertDocument::SeatModes m;
    if (m_reserveMode)
        m |= ConcertDocument::ReserveMode;
    if (freeButton->isChecked())
        m |= ConcertDocument::FreeMode;
    if (seatPriceButton->isChecked())
        m |= ConcertDocument::PriceMode;
    return m;
}

QString SeatPlanPage::seatStatusText(int seat) const
{
    // seat comes from the hit test and is above 0 on every path here.
    const Seat &s = m_model.seats()[seat];
    if (s.visitorId > 0) {
        // If no visitor has this id, value gives a default visitor, and the name stays empty.
        const Visitor &guest = m_model.visitors().value(visitorIndexById(m_model.visitors(), s.visitorId));
        return QStringLiteral("Sitz %1 Reihe %2 Platz %3 Gast %4 Preis %5€")
            .arg(seat)
            .arg(s.row)
            .arg(s.number)
            .arg(guest.name, numformat::fixed(s.price, 5, 2));
    }
    // A free seat shows "Frei" after its price in place of a guest.
    return QStringLiteral("Sitz %1 Reihe %2 Platz %3  Preis %4€ %5")
        .arg(seat)
        .arg(s.row)
        .arg(s.number)
        .arg(numformat::fixed(s.price, 5, 2), QStringLiteral("Frei"));
}

void SeatPlanPage::moveOnPlan(const QPointF &pos)
{
    // While a proposal is shown, the status bar tells what a click did.
    if (m_preview)
        return;
    // Stored even when no seat is hit; only a hit above 0 is named in the status bar.
    m_selectedSeat = seatAt(m_model.seats(), pos, QSizeF(planView->size()));
    if (m_selectedSeat > 0)
        emit statusMessage(seatStatusText(m_selectedSeat));
}

void SeatPlanPage::pressOnPlan(Qt::MouseButton button, const QPointF &pos)
{
    // Presses beside every seat do nothing; in the preview, a hit goes to the proposal instead of
    // the document.
    m_selectedSeat = seatAt(m_model.seats(), pos, QSizeF(planView->size()));
    const int seat = m_selectedSeat;
    if (seat <= 0)
        return;
    if (m_preview) {
        clickInPreview(seat);
        return;
    }
    // The document answers through followClick; the status bar names the seat right away.
    emit seatClicked(seat, button, modes());
    emit statusMessage(seatStatusText(seat));
}

void SeatPlanPage::followClick(int seat, const ConcertDocument::SeatClick &click)
{
    if (click.editPrice) {
        showPricePanel();
        // A price typed for the seat the panel was open on is kept before the
        // panel moves to the new seat.
        if (m_priceEditSeat > 0 && m_priceEditSeat != seat)
            commitTypedPrice();
        m_priceEditSeat = seat;
        // The box starts from the seat's stored price; taking the focus then also reloads it
        // through focusEntered.
        seatPriceBox->setValue(m_model.seats()[seat].price);
        seatPriceBox->setFocus(Qt::OtherFocusReason);
    }
    if (click.selectedVisitor > 0)
        emit visitorChosen(click.selectedVisitor);
}

void SeatPlanPage::commitTypedPrice()
{
    // Turns text typed but not yet taken into the box's value before it is sent.
    seatPriceBox->interpretText();
    emit seatPriceTyped(m_priceEditSeat, seatPriceBox->value());
}

void SeatPlanPage::priceBoxLeft()
{
    // Copied before clearing, so the signal still names the seat; when no seat was open it is sent
    // with seat 0.
    const int seat = m_priceEditSeat;
    m_priceEditSeat = 0;
    emit seatPriceTyped(seat, seatPriceBox->value());
    pricePanel->setVisible(false);
}

void SeatPlanPage::freeModeClicked()
{
    // Unchecking the button needs nothing more: modes reads its state at each click.
    if (!freeButton->isChecked())
        return;
    emit showRequested();
    emit statusMessage(QStringLiteral("Freizugebende Plätze mit rechter Maustaste auswählen."));
}

void SeatPlanPage::priceModeClicked()
{
    // Checking opens the panel at once; unchecking only hides it and leaves m_priceEditSeat as it
    // was.
    if (seatPriceButton->isChecked()) {
        showPricePanel();
        emit showRequested();
        emit statusMessage(QStringLiteral("Platz mit rechter Maustaste auswählen und ändern."));
    } else {
        pricePanel->setVisible(false);
    }
}
