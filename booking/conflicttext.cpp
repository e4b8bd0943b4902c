// What the operator is told of a row another desk changed first.
#include "concertrows.h"

namespace concertrows {

// Chooses a German message for each table. For Booking, Price and Admission the key goes through
// seatName, for Visitor it is shown as the number, and None gives an empty string.
QString conflictText(const RowConflict &conflict, const std::function<QString(int)> &seatName)
{
    switch (conflict.table) {
    case RowConflict::Booking:
        return QStringLiteral("%1 wurde eben an einer anderen Kasse gebucht.").arg(seatName(int(conflict.key)));
    case RowConflict::Price:
        return QStringLiteral("Der Preis von %1 wurde eben an einer anderen Kasse geändert.")
            .arg(seatName(int(conflict.key)));
    case RowConflict::Admission:
        return QStringLiteral("%1 wurde eben an einer anderen Tür eingelassen.").arg(seatName(int(conflict.key)));
    case RowConflict::Visitor:
        return QStringLiteral("Besucher Nr. %1 wurde eben an einer anderen Kasse geändert.").arg(conflict.key);
    case RowConflict::Sale:
        // The key of a sale conflict is the sale's visitor, so the message names neither the sale
        // nor the seat.
        return QStringLiteral("Ein Verkauf wurde eben an einer anderen Kasse geändert.");
    case RowConflict::Settings:
        return QStringLiteral("Die Einstellungen des Konzerts wurden eben an einer anderen Kasse geändert.");
    case RowConflict::None: break;
    }
    return QString();
}

} // namespace concertrows
