#pragma once

#include "tperson.h"
#include "tplatz.h"

#include <QImage>

// The state of one running program: the seat table, the visitors and the
// selections. Created at start-up and handed to the window, so tests can
// start each case from a fresh one.
struct AppState
{
    SeatTable Seats;
    PersonList Persons;
    qint32 CurrentGuest = 0;  // index into Persons, 0 = none
    qint32 SelectedSeat = 0;  // last hit test, -1 = no seat
    qint32 PriceEditSeat = 0; // seat whose price the price panel edits, 0 = none
    QImage TicketBitmap;      // the ticket painted last
};
