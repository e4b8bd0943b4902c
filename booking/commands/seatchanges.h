#pragma once

#include "bookingstate.h"
#include "documentchange.h"

#include <QVector>

// One seat before and after a step.
struct SeatEdit
{
    int seat = 0;
    qint32 visitorBefore = 0, visitorAfter = 0;
    float priceBefore = 0, priceAfter = 0;
};

// One seat's admission before and after a step: when it was admitted, in
// ms since the epoch, 0 = not admitted.
struct SeatAdmission
{
    int seat = 0;
    qint32 visitor = 0;
    qint64 before = 0, after = 0;
};

// The seats a step changes and the admissions that change with them.
struct SeatChanges
{
    QVector<SeatEdit> edits;
    QVector<SeatAdmission> admissions;

    // An admission belongs to the person on the seat: a seat that changes
    // hands is no longer in, and a visitor's seat moved elsewhere in the
    // same step (re-seating) takes the admission along. Called once, on
    // the state before the step.
    void followBookings(const BookingState &state);
    // The admissions, then the seats, as after (forward) or before the step.
    void apply(BookingState &state, bool forward) const;
    // The seats edited and admitted into change.
    void addTo(DocumentChange &change) const;
    qint64 bytes() const;
};
