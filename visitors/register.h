#pragma once

#include "visitor.h"
#include "seat.h"

#include <QStringList>

// The visitor list keeps a placeholder at index 0; the visitors are the
// entries 1..last. Seats refer to their visitor by Id (visitorId, 0 = free).

// Index of the first entry (searching from the placeholder on) whose Id is
// nr; 0 when none has it.
int visitorIndexById(const VisitorList &visitors, int nr);

// Frees every seat booked under the Id of entry n and removes the entry; the
// visitors behind it move down one index and keep their Id. An n outside
// 1..last does nothing, so the placeholder always survives.
void removeVisitor(VisitorList &visitors, SeatTable &seats, int n);

// Number for a visitor created at newIndex: newIndex itself unless a visitor
// already carries it, else one above the highest number in use, so that two
// visitors never share seats, ticket lines or the freeing on deletion.
// Works whether or not the new all-zero entry has been appended already
// (its Id 0 never equals a new index of 1 or more).
int newVisitorId(const VisitorList &visitors, int newIndex);

// The lines listing the seats reserved for the visitor at idx: a header,
// then one line per seat booked under the visitor's Id, in seat-table order.
// A visitor with Id 0 (or an idx outside the list) lists no seats.
QStringList reservedSeatLines(const VisitorList &visitors, const SeatTable &seats, int idx);

// Numbers for visitors appended from first on: each its index where no
// visitor holds that number and no seat is booked under it, else one above
// the highest in use, so no appended visitor ever gets a booking.
void numberAppendedVisitors(VisitorList &visitors, int first, const SeatTable &seats);
