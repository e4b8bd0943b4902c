/*
 * Names seats for the operator, using the table index when a seat has no number or lies outside
 * the table.
 */
#include "seatname.h"

QString seatName(const SeatTable &seats, int seat)
{
    if (seat <= 0 || seat >= seats.size())
        return QStringLiteral("Sitz %1").arg(seat);
    const Seat &s = seats.at(seat);
    return seatName(s.row, s.number, seat);
}

QString seatName(int row, int number, int seat)
{
    if (number == 0)
        return QStringLiteral("Reihe %1 Sitz %2").arg(row).arg(seat);
    return QStringLiteral("Reihe %1 Platz %2").arg(row).arg(number);
}
