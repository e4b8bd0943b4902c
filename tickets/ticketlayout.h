#pragma once

#include "visitor.h"
#include "seat.h"

#include <QString>
#include <QVector>

// One line of an admission ticket: its text, font size in pixels and place
// in rows and columns of its own font (see textLine).
struct TicketLine
{
    QString text;
    int size = 0;
    float row = 0.0f;
    float column = 0.0f;
};

// "Reihe %2d Platz %2d  %4.2f€" with ',' as decimal separator.
QString ticketSeatText(const Seat &seat);

// "Summe %20.2f€" with ',' as decimal separator.
QString ticketSumText(float sum);

// The lines of one ticket in the order they are written. Nr >= 1 is the
// ticket of the visitor at that index of visitors, listing the seats booked
// under its Id in seat order; Nr <= 0 is the ticket of the free seat -Nr with
// "NN" as name. Every line is listed, also one with an empty text (the title
// fields may be empty); an empty line writes nothing. For an Nr outside the
// lists only the two title lines are returned.
QVector<TicketLine> ticketLayout(const QString &title1, const QString &title2,
                                 const VisitorList &visitors, const SeatTable &seats, int Nr);
