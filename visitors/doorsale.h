#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// A sale at the door ("Abendkasse"): the seats went to a visitor made for
// the sale, were paid as the payment says and were admitted at once. The
// seats are the visitor's bookings; the sale keeps what the bookings do not
// say: how much was taken and how.
struct DoorSale
{
    enum Payment { Cash, Card, Free };

    QString key;      // made at random when sold: names the sale in every desk's journal
    qint32 visitor = 0; // the number of the visitor the seats went to
    Payment payment = Cash;
    double price = 0; // euro taken for all of the sale's seats (0 for Free)
    QDateTime time;   // when it was sold
};

using DoorSaleList = QVector<DoorSale>;

namespace doorsale {

// "Bar", "Karte", "Frei": as the buttons, the journal, the data file and the
// account name them.
QString paymentName(DoorSale::Payment payment);
// The payment a name stands for; false for any other text.
bool paymentFromName(const QString &name, DoorSale::Payment *payment);
// A new key: eight small hex digits, made at random.
QString newKey();
// Whether text can be a sale's key.
bool isKey(const QString &text);

} // namespace doorsale
