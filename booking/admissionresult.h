#pragma once

#include <QString>
#include <QVector>

// What the door is told about a ticket: the outcome, its German headline
// and, where a visitor or seats are named, those.
struct AdmissionResult
{
    enum Outcome {
        Admitted,        // "Eingelassen:"
        AlreadyAdmitted, // "Schon eingelassen um 19:42"
        TakenBack,       // "Einlass zurückgenommen:"
        NotAdmitted,     // taking back what was not admitted
        SeatNotSold,     // "Platz nicht verkauft"
        OtherConcert,    // "Karte für ein anderes Konzert"
        NumberTwice,     // "Nummer doppelt vergeben – bitte mit dem Namen suchen"
        Invalid,         // "Code ungültig"
        NotFound,        // no visitor with the ticket's number
        NoSeats,         // the visitor holds no seat
        Refused,         // the journal could not be written: nothing counts
        Sold,            // "Verkauft und eingelassen:" a sale at the door
        NotSellable,     // a seat of the sale is taken, or not offered
    };

    Outcome outcome = Invalid;
    QString headline;
    QString name;       // the visitor's name, where one is known
    QString seatsText;  // "Reihe 3 Platz 5, 6"
    QVector<int> seats; // the seats named (admitted, taken back or already in)

    // Whether the ticket let the holder in now.
    bool admitted() const { return outcome == Admitted || outcome == Sold; }
};
