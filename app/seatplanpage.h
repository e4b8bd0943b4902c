#pragma once

#include "concertdocument.h"
#include "seatplanrenderer.h"

#include <QWidget>

class PlanView;
class PriceBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class WholeNumberBox;

// The "Sitzplan" tab: the drawn plan, the seating variant, the modes for
// freeing seats and pricing one seat, and the seat price panel. Reserving is
// switched on from the visitor page (setReserveMode).
class SeatPlanPage : public QWidget
{
    Q_OBJECT
public:
    explicit SeatPlanPage(const ConcertDocument &model, QWidget *parent = nullptr);

    const QImage &planImage() const { return m_plan.image(); }
    int selectedSeat() const { return m_selectedSeat; }
    int priceEditSeat() const { return m_priceEditSeat; }
    void setReserveMode(bool on) { m_reserveMode = on; }
    // Draws the plan anew from the seats as they are.
    void redraw();
    // What a click on the seat did, as the document answered seatClicked:
    // a visitor chosen, or the seat's price to be edited.
    void followClick(int seat, const ConcertDocument::SeatClick &click);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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

private:
    void placePricePanel();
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
    // The colours of the plan, one line under it.
    QWidget *legend = nullptr;

    const ConcertDocument &m_model;
    SeatPlanCanvas m_plan;
    bool m_reserveMode = false;
    int m_selectedSeat = 0;  // last hit test, -1 = no seat
    int m_priceEditSeat = 0; // seat whose price the panel edits, 0 = none
};
