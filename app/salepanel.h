#pragma once

#include "doorsale.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// The running sale at the door as the operator sees it: "Platz verkaufen?",
// the seats with their prices, a name for the sale and how it is paid.
// The buttons leave the keyboard with the code field: the next ticket may
// be scanned while the sale stands.
class SalePanel : public QWidget
{
    Q_OBJECT
public:
    explicit SalePanel(QWidget *parent = nullptr);

    // The sale's seats and sum; placeholder: the name the sale gets when
    // none is typed.
    void showSale(const QString &seatsText, const QString &placeholder);
    QString name() const;
    void clearName();

signals:
    void paymentChosen(DoorSale::Payment payment);
    void cancelled();
    // Enter in the name field: the keyboard goes back to the code field.
    void nameEntered();

private:
    QLabel *m_seats = nullptr;
    QLineEdit *m_name = nullptr;
};
