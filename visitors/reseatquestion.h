#pragma once

#include "visitor.h"
#include "seat.h"

#include <QString>

// The question before the seating is switched, when booked seats would lose
// their number: "6 gebuchte Plätze gibt es in „Nur Bänke“ nicht: Meier, Anna
// (4), Hansen, Maike (2)". Up to five visitors are named, the rest counted
// ("… und 3 weitere"). Empty when the target offers every booked seat.
QString reseatQuestion(const VisitorList &visitors, const SeatTable &seats, int targetVariant);

// A visitor as lists of moved seats name it: the name, or "Nr. 7" for a
// visitor without a name or a number no visitor holds.
QString visitorLabel(const VisitorList &visitors, qint32 visitorId);
