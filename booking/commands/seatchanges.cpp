/*
 * Holds a step's seat edits and the admission changes that follow from them, and replays both on a
 * booking state in either direction. followBookings derives the admissions once, from the state
 * before the step. Going forward, apply writes the admissions before the seats; going backward, it
 * walks both lists in reverse.
 */
#include "seatchanges.h"

#include <QHash>

void SeatChanges::followBookings(const BookingState &s)
{
    // Maps each visitor who loses an admitted seat to its admission time, so that a seat this
    // visitor gains in the same step can inherit the admission.
    QHash<qint32, qint64> leaving;
    QHash<int, bool> admittedAfter; // seats whose admission this step sets or clears
    // A seat's admission as this step has left it so far, falling back to the state before the
    // step.
    const auto isAdmitted = [&](int seat) { return admittedAfter.value(seat, s.admitted.contains(seat)); };
    for (const SeatEdit &e : std::as_const(edits)) {
        // First pass: each admitted seat that changes hands loses its admission, keeping its old
        // time. For example, if visitor 5, admitted at T, moves from seat 10 to seat 11, seat 10
        // gets an admission from T to 0 and visitor 5 leaves with T.
        if (e.visitorBefore == e.visitorAfter || !isAdmitted(e.seat))
            continue;
        const qint64 when = s.admitted.value(e.seat);
        admissions.append(SeatAdmission{e.seat, e.visitorBefore, when, 0});
        admittedAfter.insert(e.seat, false);
        if (e.visitorBefore != 0)
            leaving.insert(e.visitorBefore, when);
    }
    // Second pass: a seat gained by a leaving visitor, and not admitted already, gets that
    // visitor's time. In the example, seat 11 gets an admission from 0 to T.
    for (const SeatEdit &e : std::as_const(edits)) {
        if (e.visitorAfter == 0 || e.visitorBefore == e.visitorAfter || !leaving.contains(e.visitorAfter)
            || isAdmitted(e.seat))
            continue;
        const qint64 when = leaving.value(e.visitorAfter);
        admissions.append(SeatAdmission{e.seat, e.visitorAfter, 0, when});
        admittedAfter.insert(e.seat, true);
    }
}

void SeatChanges::apply(BookingState &s, bool forward) const
{
    if (forward) {
        for (const SeatAdmission &a : admissions) {
            // An after of 0 means not admitted, so the seat is dropped from the map.
            if (a.after != 0)
                s.admitted.insert(a.seat, a.after);
            else
                s.admitted.remove(a.seat);
        }
        for (const SeatEdit &e : edits) {
            s.seats[e.seat].visitorId = e.visitorAfter;
            s.seats[e.seat].price = e.priceAfter;
        }
        return;
    }
    // Backwards in the opposite order: a seat named twice (a move away and
    // back) ends as it was first.
    for (auto a = admissions.crbegin(); a != admissions.crend(); ++a) {
        if (a->before != 0)
            s.admitted.insert(a->seat, a->before);
        else
            s.admitted.remove(a->seat);
    }
    for (auto e = edits.crbegin(); e != edits.crend(); ++e) {
        s.seats[e->seat].visitorId = e->visitorBefore;
        s.seats[e->seat].price = e->priceBefore;
    }
}

void SeatChanges::addTo(DocumentChange &change) const
{
    for (const SeatEdit &e : edits)
        change.seats.append(e.seat);
    if (!edits.isEmpty())
        change.what |= DocumentChange::Seats;
    if (!admissions.isEmpty())
        change.what |= DocumentChange::Admissions;
}

qint64 SeatChanges::bytes() const
{
    return qint64(edits.capacity()) * qint64(sizeof(SeatEdit))
        + qint64(admissions.capacity()) * qint64(sizeof(SeatAdmission));
}
