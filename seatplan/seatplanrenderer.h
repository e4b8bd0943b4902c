#pragma once

#include "seat.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <array>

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
QRectF seatBox(const Seat &seat);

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
int locateSeat(const SeatTable &seats, float x, float y);

// One entry of the legend under the plan: the text and the colour a seat box
// shows (its tint laid over white paper).
struct PlanLegendEntry
{
    QString text;
    QColor colour;
};

// The whole legend the window shows beside the plan: what the tints of the
// boxes mean (SeatPlanCanvas::legend), the price categories with the colour
// of their edge and their price ("Kat. 1: 20,00 €"), and what the colours of
// the seat numbers say.
struct PlanLegend
{
    QVector<PlanLegendEntry> states;
    QVector<PlanLegendEntry> categories;
    QVector<PlanLegendEntry> numbers;
};

// The legend for the three category prices (euro, category 1 first).
PlanLegend planLegend(const std::array<double, 3> &categoryPrices);

// The bitmap of the seat plan. Every drawing starts from the clean floor
// plan, so nothing of an earlier drawing (numbers of another seating
// variant, row labels) shows through the half-transparent seat boxes.
class SeatPlanCanvas
{
public:
    SeatPlanCanvas();
    // Takes the floor plan over as its clean picture, converted in place.
    explicit SeatPlanCanvas(QImage floorPlan);

    // Draws every seat on a clean copy of the floor plan. The seats booked by
    // the visitor with the number currentVisitor (0 = none) get their own
    // colour.
    void drawEverySeat(const SeatTable &seats, qint32 currentVisitor = 0);
    // Draws only the given seats anew (and what their boxes' edges touch), on
    // a plan drawn before by drawEverySeat.
    void drawSeats(const SeatTable &seats, const QVector<int> &which, qint32 currentVisitor = 0);

    // Seats drawn in a tint of their own instead of their state's (the seats
    // let in at the door, the seats of a sale being made): seat index ->
    // tint. Takes effect with the next drawing; empty for none.
    void setOwnTints(QHash<int, QColor> tints) { m_ownTints = std::move(tints); }

    const QImage &image() const { return m_image; }
    int fontSize() const { return m_fontSize; }

    // Tint of a seat box: red booked, green free and offered, white not
    // offered.
    static QColor stateColor(const Seat &seat);
    // The same, with the current visitor's seats in blue.
    static QColor stateColor(const Seat &seat, qint32 currentVisitor);
    // Colour of the seat number: on a booked seat dark (black on benches,
    // dark red on chairs) so it reads on the red tint; otherwise black on
    // benches and red on chairs and for "-".
    static QColor numberColor(const Seat &seat, qint32 currentVisitor = 0);
    // The edge a seat box of the price category (1..3) gets; invalid for
    // any other category, whose boxes get no edge.
    static QColor categoryColor(int category);
    // The one-line legend: free, booked, the current visitor's seats, not
    // offered, each with the colour its box shows.
    static QVector<PlanLegendEntry> legend();

private:
    void keepCleanPlan();
    void drawSeat(QPainter &p, const Seat &seat, int index, qint32 currentVisitor);
    void drawRowLabels(QPainter &p, const QRect &within);
    void restoreClean(const QRect &area);

    // The floor plan on white, never drawn on: one bit a pixel when it is
    // black and white only (the program's plan: 110 KiB instead of 3.4 MiB
    // kept beside the shown picture), else a full copy.
    QImage m_cleanMono;
    QImage m_cleanFull;
    QVector<QRect> m_drawn; // what the last drawing painted over
    QHash<int, QColor> m_ownTints;
    QImage m_image;
    int m_fontSize = 12; // the canvas's default until the first seat is drawn
};
