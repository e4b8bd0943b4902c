#pragma once

#include "seat.h"

#include <QPointF>
#include <QSizeF>

// The seat under a point of a plan control of the given size (the plan drawn
// scaled to fit and centred): its index from 1, or -1 for none.
int seatAt(const SeatTable &seats, const QPointF &controlPos, const QSizeF &controlSize);
