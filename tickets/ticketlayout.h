#pragma once

#include "tperson.h"
#include "tplatz.h"

#include <QString>
#include <QVector>

// One line of an admission ticket: its text, font size in pixels and place
// in rows and columns of its own font (see TextLine).
struct TicketLine
{
    QString text;
    int size = 0;
    float zeile = 0.0f;
    float spalte = 0.0f;
};

// "Reihe %2d Platz %2d  %4.2f€" with ',' as decimal separator.
QString ticketSeatText(const TPlatz &seat);

// "Summe %20.2f€" with ',' as decimal separator.
QString ticketSumText(float sum);

// The lines of one ticket in the order they are written. Nr >= 1 is the
// ticket of the visitor at that index of persons, listing the seats booked
// under its Id in seat order; Nr <= 0 is the ticket of the free seat -Nr with
// "NN" as name. Every line is listed, also one with an empty text (the title
// fields may be empty); an empty line writes nothing. For an Nr outside the
// lists only the two title lines are returned.
QVector<TicketLine> ticketLayout(const QString &titel1, const QString &titel2,
                                 const PersonList &persons, const SeatTable &seats, int Nr);
