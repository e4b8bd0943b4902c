#pragma once

#include "admissionresult.h"
#include "doorsale.h"
#include "runningsale.h"
#include "seatplanrenderer.h"

#include <QElapsedTimer>
#include <QWidget>

class ConcertDocument;
class PlanView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class SalePanel;
class SearchField;

// "Einlass": the page at the door. One field takes what a scanner types
// (a ticket's code and Enter) or the first letters of a name; the result
// stands big under it, green when the holder may go in, red otherwise.
// Beside it the plan shows who is in. Seats left over are sold here too:
// scanned remainder tickets, or seats clicked on the plan in "Verkaufen",
// gather in a running sale (RunningSale) until the operator says how it was
// paid. The page only shows; what the operator asks is signalled, and the
// window asks the document.
class AdmissionPage : public QWidget
{
    Q_OBJECT
public:
    explicit AdmissionPage(const ConcertDocument &model, QWidget *parent = nullptr);

    // Puts the keyboard into the code field: the scanner types into it.
    void focusCode();
    // Shows what the door is told; code is what "Zurücknehmen" would take
    // back (empty: nothing to take back).
    void showResult(const AdmissionResult &result, const QString &code);
    // The figures, the account and the plan, after every change.
    void updateFigures();
    // Empties the answer: the concert changed under it (undo, a reading).
    void clearResult();
    void setDesk(const QString &desk);

    // The seats of the running sale ("Platz verkaufen?").
    QVector<int> saleSeats() const { return m_sale.seats(); }

    // The tints the plan here gives admitted seats and the seats of a sale.
    static QColor admittedTint();
    static QColor saleTint();

signals:
    // A code to admit (a remainder ticket of a free seat joins the sale instead).
    void codeEntered(const QString &text);
    void visitorChosen(int index);
    void takeBackRequested(const QString &code);
    void deskTyped(const QString &desk);
    // The running sale confirmed with its payment; printTickets when a seat
    // came from the plan and has no ticket yet.
    void saleConfirmed(const QVector<int> &seats, DoorSale::Payment payment, const QString &name, bool printTickets);
    void accountPrintRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void enter();
    void addToSale(int seat, bool fromPlan);
    void clearSale();
    void confirmSale(DoorSale::Payment payment);
    void updateSale();
    void clickOnPlan(Qt::MouseButton button, const QPointF &pos);
    void findBestSeats();
    void scheduleRedraw();
    void redrawPlan();

    const ConcertDocument &m_model;
    SearchField *m_code = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_details = nullptr;
    QWidget *m_result = nullptr;
    QPushButton *m_takeBack = nullptr;
    QLabel *m_figures = nullptr;
    QLabel *m_expected = nullptr;
    QLabel *m_account = nullptr;
    QLineEdit *m_desk = nullptr;
    QString m_shownCode;

    SalePanel *m_salePanel = nullptr;
    QStackedWidget *m_answer = nullptr;
    QPushButton *m_sellMode = nullptr;
    QSpinBox *m_bestCount = nullptr;
    QComboBox *m_bestCategory = nullptr;
    RunningSale m_sale;
    QElapsedTimer m_sinceCode; // since the last code came in

    SeatPlanCanvas m_plan;
    PlanView *m_planView = nullptr;
    bool m_redrawPending = false;
};
