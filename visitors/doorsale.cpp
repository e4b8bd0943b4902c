/*
 * Names the three payments of a door sale, reads those names back, and makes and checks the random
 * keys that name sales: eight lowercase hex digits.
 */
#include "doorsale.h"

#include <QRandomGenerator>

QString doorsale::paymentName(DoorSale::Payment payment)
{
    switch (payment) {
    case DoorSale::Cash:
        return QStringLiteral("Bar");
    case DoorSale::Card:
        return QStringLiteral("Karte");
    case DoorSale::Free:
        return QStringLiteral("Frei");
    }
    return QString();
}

bool doorsale::paymentFromName(const QString &name, DoorSale::Payment *payment)
{
    for (DoorSale::Payment p : {DoorSale::Cash, DoorSale::Card, DoorSale::Free}) {
        if (name == paymentName(p)) {
            *payment = p;
            return true;
        }
    }
    return false;
}

QString doorsale::newKey()
{
    // Pads the 32-bit random value to eight digits, so 0x1f0c3a9 becomes "01f0c3a9"; arg writes
    // lowercase letters, which isKey requires.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

bool doorsale::isKey(const QString &text)
{
    if (text.size() != 8)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}
