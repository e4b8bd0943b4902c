#pragma once

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QVector>

// The lines of the nave's floor plan in plan bitmap pixels (794 x 1123, the
// same frame the seats are drawn in). The stored picture assets/floorplan.png
// is drawn from these; the printed plan draws them as vectors.
namespace floorplan {

// Pillars, drawn as outlined and hatched rectangles. The corners are the
// pixels the outline runs through.
inline QVector<QRect> pillars()
{
    return {
        QRect(QPoint(53, 12), QPoint(191, 142)),   // upper left
        QRect(QPoint(596, 13), QPoint(737, 144)),  // upper right
        QRect(QPoint(79, 459), QPoint(195, 594)),  // middle left
        QRect(QPoint(592, 462), QPoint(710, 612)), // middle right
        QRect(QPoint(662, 766), QPoint(715, 811)), // small square on the right
        QRect(QPoint(79, 985), QPoint(198, 1097)), // lower left
        QRect(QPoint(594, 966), QPoint(722, 1114)) // lower right
    };
}

// Spacing of the pillars' hatching lines, pixels.
constexpr int HatchStep = 10;

// The chancel step: from the upper left pillar down, across, and up to the
// upper right pillar.
inline QVector<QPointF> chancelStep()
{
    return {QPointF(191, 142), QPointF(183, 179), QPointF(603, 179), QPointF(596, 144)};
}

// The outer walls of the nave; the back wall leaves the door gap open.
inline QVector<QLineF> walls()
{
    return {QLineF(46, 0, 46, 1122), QLineF(748, 0, 748, 1122), QLineF(46, 1120, 330, 1120),
            QLineF(464, 1120, 748, 1120)};
}

// Pen widths in pixels: pillar outlines and step, walls, hatching.
constexpr double OutlineWidth = 2.0;
constexpr double WallWidth = 3.0;
constexpr double HatchWidth = 1.0;

} // namespace floorplan
