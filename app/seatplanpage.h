#pragma once

#include "concertdocument.h"
#include "seatplanrenderer.h"

#include <QWidget>

#include <memory>

class PlanLegendView;
class PlanView;
class ReseatPreview;
class PriceBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QShortcut;
class QVBoxLayout;
class WholeNumberBox;

// The "Sitzplan" tab: the drawn plan, the seating variant, the modes for
// freeing seats and pricing one seat, and the seat price panel. Reserving is
// switched on from the visitor page (setReserveMode).
class SeatPlanPage : public QWidget
{
    Q_OBJECT
public:
    explicit SeatPlanPage(const ConcertDocument &model, QWidget *parent = nullptr);
    ~SeatPlanPage() override;

    // The plan as shown: while reseating, the new seating with the marks.
    const QImage &planImage() const { return m_preview ? m_previewImage : m_plan.image(); }
    int selectedSeat() const { return m_selectedSeat; }
    int priceEditSeat() const { return m_priceEditSeat; }
    void setReserveMode(bool on) { m_reserveMode = on; }
    // Draws the plan anew from the seats as they are.
    void redraw();
    // What a click on the seat did, as the document answered seatClicked:
    // a visitor chosen, or the seat's price to be edited.
    void followClick(int seat, const ConcertDocument::SeatClick &click);

    // The seating box shows the variant without announcing a choice.
    void showSeating(int variant);
    // Shows where the proposal moves the bookings, on the plan of the new
    // seating, until the operator takes it ("Übernehmen", Enter) or leaves
    // it ("Abbrechen", Escape). Meanwhile clicks on the plan change it.
    void startReseating(const reseat::Proposal &proposal);
    // Back to the plan as it is; the seating box shows the concert's seating.
    void leaveReseating();
    bool isReseating() const { return m_preview != nullptr; }
    // The proposal as the operator has changed it; only while reseating.
    const reseat::Proposal &reseatProposal() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void statusMessage(const QString &text);
    // A mode was switched on: the plan should be the page shown.
    void showRequested();
    // A left click on a booked seat chose its visitor.
    void visitorChosen(int index);
    // A click on a seat, with the modes pressed.
    void seatClicked(int seat, Qt::MouseButton button, ConcertDocument::SeatModes modes);
    void seatingChosen(int variant);
    void seatPriceTyped(int seat, double euro);
    // "Übernehmen" on the proposal shown.
    void reseatingAccepted(const reseat::Proposal &proposal);
    // "Umsetzungsliste drucken" for the proposal shown.
    void reseatListRequested(const reseat::Proposal &proposal);

private:
    void placePricePanel();
    void drawPreview();
    void clickInPreview(int seat);
    void showPricePanel();
    void onModelChanged(const DocumentChange &change);
    void pressOnPlan(Qt::MouseButton button, const QPointF &pos);
    void moveOnPlan(const QPointF &pos);
    void freeModeClicked();
    void priceModeClicked();
    void commitTypedPrice();
    void priceBoxLeft();
    QString seatStatusText(int seat) const;
    ConcertDocument::SeatModes modes() const;

    PlanView *planView = nullptr;
    QFrame *pricePanel = nullptr;
    QLabel *pricePanelLabel = nullptr;
    PriceBox *seatPriceBox = nullptr;
    QComboBox *variantBox = nullptr;
    QPushButton *freeButton = nullptr;
    QPushButton *seatPriceButton = nullptr;
    // The colours of the plan and the category prices, under it.
    PlanLegendView *legend = nullptr;
    // While a proposal to move bookings is shown: what it does, and its buttons.
    QFrame *reseatPanel = nullptr;
    QLabel *reseatSummary = nullptr;
    QPushButton *reseatApplyButton = nullptr;
    QPushButton *reseatPrintButton = nullptr;
    QPushButton *reseatCancelButton = nullptr;
    QVector<QShortcut *> m_reseatShortcuts; // Enter and Escape, on only while reseating

    const ConcertDocument &m_model;
    SeatPlanCanvas m_plan;
    bool m_reserveMode = false;
    int m_selectedSeat = 0;  // last hit test, -1 = no seat
    int m_priceEditSeat = 0; // seat whose price the panel edits, 0 = none
    std::unique_ptr<ReseatPreview> m_preview;
    QImage m_previewImage;
};
