/*
 * Finds the seats without a number among a batch's tickets. One pass over the seat table groups
 * the booked seats of number 0 by visitor id. Each visitor entry of nrs is then looked up in that
 * map, and a free-seat entry is checked directly.
 */
#include "ticketseatcheck.h"

#include "seatname.h"

#include <QHash>

QVector<UnofferedTicketSeat> unofferedTicketSeats(const VisitorList &visitors, const SeatTable &seats,
                                                  const QVector<int> &nrs)
{
    // The few seats without a number, gathered by visitor number once.
    QHash<qint32, QVector<int>> unoffered;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).number == 0 && seats.at(i).visitorId > 0)
            unoffered[seats.at(i).visitorId].append(i);
    }
    QVector<UnofferedTicketSeat> found;
    for (int nr : nrs) {
        if (nr <= 0) {
            // Negated in 64 bits so that the lowest int cannot overflow. Nr 0 names seat 0, which
            // the range check drops.
            const qint64 seat = -qint64(nr);
            if (seat >= 1 && seat < seats.size() && seats.at(int(seat)).number == 0)
                found.append({nr, QStringLiteral("NN"), int(seat), seatName(seats, int(seat))});
            continue;
        }
        if (nr >= visitors.size() || visitors.at(nr).id <= 0)
            continue;
        const Visitor &v = visitors.at(nr);
        for (int seat : unoffered.value(v.id))
            found.append({nr, v.name, seat, seatName(seats, seat)});
    }
    return found;
}
