#pragma once

#include "tplatz.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QColor;
class QPainter;

// Geometry of the plan: layout units are drawn at PlanScale bitmap pixels,
// offset by the plan control's position (1, 8) on its tab.
namespace plangeo {

constexpr double PlanScale = 2.2;
constexpr double OffsetX = 1.0;
constexpr double OffsetY = 8.0;
constexpr int BitmapWidth = 794;
constexpr int BitmapHeight = 1123;
constexpr double BoxEdge = 15.5 * 2.2; // 34.1 bitmap pixels

// The square a seat is drawn in, in bitmap pixels.
QRectF seatBox(const TPlatz &seat);

// Where the bitmap appears inside a control of the given size: scaled
// uniformly to fit and centred.
QRectF fittedBitmapRect(const QSizeF &controlSize);

// Exact inverse of the drawing and display: control point -> layout units.
QPointF controlToLayout(const QPointF &controlPos, const QSizeF &controlSize);

// Exact forward mapping: layout units -> control point.
QPointF layoutToControl(const QPointF &layoutPos, const QSizeF &controlSize);

} // namespace plangeo

// QPainter::fillRect of a box with antialiased edges, done band by band of
// at most 16 pixel rows, each band let through by a clip. Qt 6.4 hands a fill
// of 96 or more spans to its thread pool, and waking those threads for a
// seat box takes about ten times as long as filling it. The box is filled
// whole each time, so the pixels are the same as from one fill (cutting the
// box itself into bands would change the edges by a shade).
void fillInBands(QPainter &p, const QRectF &box, const QColor &color);

// Index of the first seat (from 1) whose drawn box contains the layout
// point (strictly inside), -1 for none.
int LocateSeat(const SeatTable &seats, float x, float y);

// The bitmap of the seat plan. It is never cleared: each drawing paints over
// what the earlier ones left, as on a real canvas.
class SeatPlanCanvas
{
public:
    SeatPlanCanvas();
    // Takes the floor plan over as its bitmap, converted in place, so the
    // picture is never held twice.
    explicit SeatPlanCanvas(QImage floorPlan);

    void DrawAllSeats(const SeatTable &seats);

    const QImage &image() const { return m_image; }
    int fontSize() const { return m_fontSize; }

    static QColor stateColor(const TPlatz &seat);

private:
    QImage m_image;
    int m_fontSize = 12; // the canvas's default until the first seat is drawn
};
