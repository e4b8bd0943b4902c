#pragma once

#include "visitor.h"
#include "seat.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The visitor table: one row of five texts per visitor. Rows always hold
// their cells in this logical order, whatever order the operator has dragged
// the columns into on screen.
enum VisitorColumn {
    ColNr = 0,    // "ID": the three-digit visitor number
    ColName = 1,  // "Name"
    ColOrt = 2,   // "Ort"
    ColBem = 3,   // "Bemerkung"
    ColSeats = 4, // "Plätze": the booked seats
    VisitorColumnCount = 5
};

// The header texts in logical column order.
QStringList visitorTableHeaders();

// The number as the table shows it: the last three characters of "000"
// followed by the number, so 7 gives "007" and 1234 gives "234".
QString idText(qint32 id);

// The seats booked for the visitor number id as " r/ n " pieces, one per seat
// in seat-table order; empty when there are none. Free seats carry 0 and are
// never anyone's, so a visitor numbered 0 (or below) lists no seats.
QString seatText(const SeatTable &seats, qint32 id);

// Every visitor's seat text at once, by visitor number, from one pass over
// the seats; numbers without a booked seat have no entry.
QHash<qint32, QString> seatTextsById(const SeatTable &seats);

// Builds the rows of the table from the visitor list, in list order; entry 0
// of both tables is the placeholder and is skipped.
QVector<QStringList> visitorTableRows(const VisitorList &visitors, const SeatTable &seats);
