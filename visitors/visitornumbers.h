#pragma once

#include "visitor.h"
#include "seat.h"

#include <QString>

// What a data file may hold that the program itself never makes, and that
// earlier versions and the file format allow: one visitor number held by
// several visitors, and seats booked for a number no visitor has (a new
// visitor could take a number still in use; an import leaves bookings as
// they were). Such files read as they are; these tell the operator.
namespace visitornumbers {

// How many numbers more than one visitor holds (entry 0, the placeholder,
// left out): "1, 1, 2, 2, 2, 3" gives 2.
int duplicateCount(const VisitorList &visitors);

// How many booked seats (visitorId > 0) of 1..last carry a number that no visitor has.
int seatsOfNoVisitor(const VisitorList &visitors, const SeatTable &seats);

// True when a visitor other than the one at index holds its number: the
// seats booked for the number may then be the other's.
bool isShared(const VisitorList &visitors, int index);

// The status line after reading, empty when there is nothing to say:
// "2 Besuchernummern kommen doppelt vor", "3 Plätze gehören keinem
// Besucher", or both joined by "; ".
QString readingNote(const VisitorList &visitors, const SeatTable &seats);

// The question before deleting the visitor at index when isShared(): the
// seats of the number are freed for every visitor holding it.
QString sharedNumberQuestion(const VisitorList &visitors, int index);

} // namespace visitornumbers
