#pragma once

#include "visitor.h"
#include "seat.h"

#include <QStringList>

// The four lines of booking figures: rows and seats offered, bench and chair
// seats, visitors with booked and free seats, and the admission money.
// Everything is recomputed from the seat table and the visitor list.
QStringList bookingSummary(const SeatTable &seats, const VisitorList &visitors);
