#pragma once

#include "visitor.h"
#include "seat.h"

#include <QString>
#include <QVector>

// A ticket must never print "Platz 0": a seat the current seating does not
// offer has no number to print. Before printing, the window looks for such
// seats among what it would print and refuses with their names.
struct UnofferedTicketSeat
{
    int nr = 0;       // the ticket as printTicketSheets numbers it
    QString name;     // the visitor's name; "NN" on a ticket of a free seat
    int seat = 0;     // index into the seat table
    QString seatName; // "Reihe 2 Sitz 9"
};

// The seats without a number on the tickets nrs would print (Nr >= 1: the
// visitor at that index, every seat booked under its number; Nr <= 0: the
// free seat -Nr), in the order of nrs and then of the seats.
QVector<UnofferedTicketSeat> unofferedTicketSeats(const VisitorList &visitors, const SeatTable &seats,
                                                  const QVector<int> &nrs);
