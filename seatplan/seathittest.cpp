/*
 * Maps a control point to layout units and returns the seat containing it.
 */
#include "seathittest.h"

#include "seatplanrenderer.h"

int seatAt(const SeatTable &seats, const QPointF &controlPos, const QSizeF &controlSize)
{
    const QPointF p = plangeo::controlToLayout(controlPos, controlSize);
    return locateSeat(seats, float(p.x()), float(p.y()));
}
