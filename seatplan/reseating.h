#pragma once

#include "seat.h"

#include <QString>
#include <QVector>

// Moving bookings when the seating changes: the seats a seating does not
// offer lose their number, so their bookings are moved to free seats of the
// same category in the new seating before it is switched to. The proposal is
// a plain value: shown as a preview, changed seat by seat by the operator,
// checked and then applied as it stands.
namespace reseat {

// One booked seat that must move: from its seat to a free one; to 0 when
// no seat was found (the booking then stays where it is, without number).
struct Move
{
    int from = 0;
    int to = 0;

    bool operator==(const Move &o) const { return from == o.from && to == o.to; }
};

// The seats one visitor must leave, in seat order.
struct VisitorMoves
{
    qint32 visitorId = 0;
    QVector<Move> moves;

    // Every seat found a place.
    bool placed() const;
    int notPlacedCount() const;
};

struct Proposal
{
    int fromVariant = 0;
    int toVariant = 0;
    QVector<VisitorMoves> visitors; // in the order of their first seat

    int seatCount() const;
    int placedCount() const;
    // The visitors with at least one seat not placed.
    QVector<qint32> notPlaced() const;
    // The move of a seat, nullptr when the seat does not move.
    const Move *moveOf(int from) const;
};

// Whether the seat at index is offered in the variant (has a number there).
int numberIn(const SeatTable &seats, int index, int variant);

// The booked seats the target seating does not offer, grouped by visitor
// (the visitors in the order of their first seat), each move with to 0.
QVector<VisitorMoves> lostSeats(const SeatTable &seats, int targetVariant);

// Where the seats lost by switching from fromVariant to targetVariant go:
// for each visitor free seats of the same category that the target offers,
// in one row side by side where there is room, else in one row, else
// anywhere in the category; each as near as possible to where they were.
// No seat is given twice, a seat booked by anyone is never given, and a
// visitor whose category has too few free seats is not placed at all.
// Larger parties are placed first.
Proposal propose(const SeatTable &seats, int fromVariant, int targetVariant);

// The free seats the seat from could move to in the proposal: offered by
// the target, of from's category, free, and not given to another move.
QVector<int> possibleTargets(const Proposal &proposal, const SeatTable &seats, int from);

// Changes where the seat from goes (to 0: not placed). False, the proposal
// unchanged and *why telling the operator, when the seat does not move in
// the proposal or to is not among possibleTargets.
bool changeMove(Proposal &proposal, const SeatTable &seats, int from, int to, QString *why = nullptr);

// Why the proposal cannot be applied to these seats, empty when it can:
// every seat the target does not offer moves exactly once for its own
// visitor, and every seat given is one of possibleTargets.
QString check(const Proposal &proposal, const SeatTable &seats);

// The seats after switching: numbered for the target seating, the placed
// bookings moved (prices stay with their seats).
void apply(SeatTable &seats, const Proposal &proposal);

} // namespace reseat
