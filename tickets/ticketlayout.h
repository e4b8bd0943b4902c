#pragma once

#include "visitor.h"
#include "seat.h"

#include <QString>
#include <QVector>

// One line of an admission ticket: its text, font size in pixels and place
// in rows and columns of its own font (see textLine). A Code line is the
// ticket's code: drawn as a QR symbol with its letters on the stub, wherever
// its row and column say.
struct TicketLine
{
    enum Kind { Text, Code };

    QString text;
    int size = 0;
    float row = 0.0f;
    float column = 0.0f;
    Kind kind = Text;
};

// The seats one ticket lists: two columns of five.
constexpr int SeatsPerTicket = 10;

// "Reihe %2d Platz %2d  %4.2f€" with ',' as decimal separator.
QString ticketSeatText(const Seat &seat);

// "Summe %20.2f€" with ',' as decimal separator.
QString ticketSumText(float sum);

// "Karte 1 von 2".
QString ticketPartText(int part, int count);

// The lines of one ticket in the order they are written. Nr >= 1 is the
// ticket of the visitor at that index of visitors, listing the seats booked
// under its Id in seat order; Nr <= 0 is the ticket of the free seat -Nr with
// "NN" as name. Every line is listed, also one with an empty text (the title
// fields may be empty); an empty line writes nothing. For an Nr outside the
// lists only the two title lines are returned.
QVector<TicketLine> ticketLayout(const QString &title1, const QString &title2,
                                 const VisitorList &visitors, const SeatTable &seats, int Nr);

// The tickets of entry Nr (as ticketLayout counts): a visitor with more seats
// than one ticket lists gets as many tickets as needed, each with the titles,
// the name and its own seats (SeatsPerTicket, in seat order),
// "Karte 1 von 2" in the first column's last row and the sum only on the last
// one, in the second column's last row. A visitor whose seats fit one ticket
// gets exactly the lines of ticketLayout. code, when not empty, is added to
// every ticket as its Code line. ticketLayout is the first of these tickets
// without a code.
QVector<QVector<TicketLine>> ticketLayouts(const QString &title1, const QString &title2,
                                           const VisitorList &visitors, const SeatTable &seats, int Nr,
                                           const QString &code = QString());
