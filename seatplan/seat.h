#pragma once

#include <QString>
#include <QVector>

// One seat of the hall. Entry 0 of the seat table is a placeholder that is
// all zero; entries 1..180 are the seats in layout order.
struct Seat
{
    qint32 row = 0;       // row 1..15
    qint32 number = 0;    // number in the current seating, 0 = not offered
    qint32 visitorId = 0; // number of the visitor who booked it, 0 = free
    qint32 category = 0;  // price category 1..3
    float price = 0.0f;   // euro
    float x0 = 0.0f;      // left edge of the seat box, layout units
    float y0 = 0.0f;      // top edge of the seat box, layout units
    QString type;         // "B" bench, "S" chair
};

using SeatTable = QVector<Seat>;
