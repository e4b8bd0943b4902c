#include "seatplanpage.h"

#include "controls.h"
#include "halllayout.h"
#include "numformat.h"
#include "planview.h"
#include "price.h"
#include "pricebox.h"
#include "register.h"
#include "seathittest.h"
#include "wholenumberbox.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QImage floorPlan()
{
    return QImage(QStringLiteral(":/floorplan.png"));
}

} // namespace

SeatPlanPage::SeatPlanPage(BookingModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_plan(floorPlan())
{
    planView = new PlanView(this);
    planView->setGeometry(1, 8, 404, 513);
    planView->setImage(&m_plan.image());

    // The price panel sits at (315, 515) relative to the plan, over its lower
    // right corner.
    pricePanel = new QFrame(this);
    pricePanel->setFrameShape(QFrame::StyledPanel);
    pricePanel->setAutoFillBackground(true);
    pricePanel->setGeometry(1 + 315, 8 + 515, 89, 50);
    pricePanelLabel = controls::label(pricePanel, QStringLiteral("Kartenpreis €"), 8, 1, 73, 15);
    seatPriceBox = controls::priceBox(pricePanel, 1000, 0, QString(), 8, 20, 65, 22);
    pricePanel->setVisible(false);

    variantBox = new QComboBox(this);
    variantBox->addItems({QStringLiteral("Nur Bänke"), QStringLiteral("Min. Bestuhlung"),
                          QStringLiteral("Max. Bestuhlung")});
    variantBox->setCurrentIndex(m_model.variant());
    variantBox->setGeometry(13, 568, 164, 22);

    freeButton = controls::button(this, QStringLiteral("Platz freigeben"), QStringLiteral("Plätze freigeben"), 197,
                                  568, 100, 22, true);
    seatPriceButton = controls::button(this, QStringLiteral("Platzpreis ändern"),
                                       QStringLiteral("Platzpreis ändern"), 305, 568, 100, 22, true);
    pricePanel->raise();

    connect(planView, &PlanView::mousePressed, this, &SeatPlanPage::pressOnPlan);
    connect(planView, &PlanView::mouseMoved, this, &SeatPlanPage::moveOnPlan);
    connect(variantBox, &QComboBox::currentIndexChanged, &m_model, &BookingModel::setVariant);
    connect(freeButton, &QPushButton::clicked, this, &SeatPlanPage::freeModeClicked);
    connect(seatPriceButton, &QPushButton::clicked, this, &SeatPlanPage::priceModeClicked);
    // The price box always edits the seat the panel was opened on; the seat
    // under the mouse may have changed meanwhile.
    connect(seatPriceBox, &PriceBox::valueChanged, this,
            [this](double value) { m_model.setSeatPrice(m_priceEditSeat, value); });
    connect(seatPriceBox, &PriceBox::focusEntered, this, [this] {
        if (m_priceEditSeat > 0 && m_priceEditSeat < m_model.seats().size())
            seatPriceBox->setValue(m_model.seats()[m_priceEditSeat].Preis);
    });
    connect(seatPriceBox, &PriceBox::focusLeft, this, &SeatPlanPage::priceBoxLeft);
    connect(seatPriceBox, &PriceBox::clamped, this, [this](double max) {
        emit statusMessage(QStringLiteral("Höchstpreis %1 €").arg(price::format(max)));
    });
    connect(&m_model, &BookingModel::changed, this, &SeatPlanPage::onModelChanged);
    redraw();
}

void SeatPlanPage::redraw()
{
    m_plan.DrawAllSeats(m_model.seats());
    planView->update();
}

void SeatPlanPage::onModelChanged(BookingModel::Changes what)
{
    if (what & BookingModel::VariantChanged && variantBox->currentIndex() != m_model.variant()) {
        const QSignalBlocker block(variantBox);
        variantBox->setCurrentIndex(m_model.variant());
    }
    if (what & (BookingModel::SeatsChanged | BookingModel::VariantChanged | BookingModel::CurrentChanged))
        redraw();
}

BookingModel::SeatModes SeatPlanPage::modes() const
{
    BookingModel::SeatModes m;
    if (m_reserveMode)
        m |= BookingModel::ReserveMode;
    if (freeButton->isChecked())
        m |= BookingModel::FreeMode;
    if (seatPriceButton->isChecked())
        m |= BookingModel::PriceMode;
    return m;
}

QString SeatPlanPage::seatStatusText(int seat) const
{
    const TPlatz &s = m_model.seats()[seat];
    if (s.GastNr > 0) {
        const TPerson &guest = m_model.persons().value(GetGastIdx(m_model.persons(), s.GastNr));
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

void SeatPlanPage::moveOnPlan(const QPointF &pos)
{
    m_selectedSeat = seatAt(m_model.seats(), pos, QSizeF(planView->size()));
    if (m_selectedSeat > 0)
        emit statusMessage(seatStatusText(m_selectedSeat));
}

void SeatPlanPage::pressOnPlan(Qt::MouseButton button, const QPointF &pos)
{
    m_selectedSeat = seatAt(m_model.seats(), pos, QSizeF(planView->size()));
    const int seat = m_selectedSeat;
    if (seat <= 0)
        return;
    const BookingModel::SeatClick click = m_model.clickSeat(seat, button, modes());
    if (click.editPrice) {
        pricePanel->setVisible(true);
        // A price typed for the seat the panel was open on is kept before the
        // panel moves to the new seat.
        if (m_priceEditSeat > 0 && m_priceEditSeat != seat)
            commitTypedPrice();
        m_priceEditSeat = seat;
        seatPriceBox->setValue(m_model.seats()[seat].Preis);
        seatPriceBox->setFocus(Qt::OtherFocusReason);
    }
    if (click.selectedVisitor > 0)
        emit visitorChosen(click.selectedVisitor);
    emit statusMessage(seatStatusText(seat));
}

void SeatPlanPage::commitTypedPrice()
{
    seatPriceBox->interpretText();
    m_model.setSeatPrice(m_priceEditSeat, seatPriceBox->value());
}

void SeatPlanPage::priceBoxLeft()
{
    const int seat = m_priceEditSeat;
    m_priceEditSeat = 0;
    m_model.setSeatPrice(seat, seatPriceBox->value());
    pricePanel->setVisible(false);
}

void SeatPlanPage::freeModeClicked()
{
    if (!freeButton->isChecked())
        return;
    emit showRequested();
    emit statusMessage(QStringLiteral("Freizugebende Plätze mit rechter Maustaste auswählen."));
}

void SeatPlanPage::priceModeClicked()
{
    if (seatPriceButton->isChecked()) {
        pricePanel->setVisible(true);
        emit showRequested();
        emit statusMessage(QStringLiteral("Platz mit rechter Maustaste auswählen und ändern."));
    } else {
        pricePanel->setVisible(false);
    }
}
