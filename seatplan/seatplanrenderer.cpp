#include "seatplanrenderer.h"

#include "halllayout.h"
#include "price.h"
#include "sansface.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plangeo {

QRectF seatBox(const Seat &seat)
{
    const float left = float(OffsetX + double(seat.x0) * PlanScale);
    const float top = float(OffsetY + double(seat.y0) * PlanScale);
    return QRectF(left, top, BoxEdge, BoxEdge);
}

QRectF fittedBitmapRect(const QSizeF &controlSize)
{
    if (controlSize.width() <= 0 || controlSize.height() <= 0)
        return QRectF();
    const double scale = qMin(controlSize.width() / BitmapWidth, controlSize.height() / BitmapHeight);
    const double w = BitmapWidth * scale;
    const double h = BitmapHeight * scale;
    return QRectF((controlSize.width() - w) / 2.0, (controlSize.height() - h) / 2.0, w, h);
}

QPointF controlToLayout(const QPointF &controlPos, const QSizeF &controlSize)
{
    const QRectF r = fittedBitmapRect(controlSize);
    if (r.isEmpty())
        return QPointF(-1e9, -1e9);
    const double scale = r.width() / BitmapWidth;
    const double bx = (controlPos.x() - r.x()) / scale;
    const double by = (controlPos.y() - r.y()) / scale;
    return QPointF((bx - OffsetX) / PlanScale, (by - OffsetY) / PlanScale);
}

QPointF layoutToControl(const QPointF &layoutPos, const QSizeF &controlSize)
{
    const QRectF r = fittedBitmapRect(controlSize);
    const double scale = r.width() / BitmapWidth;
    const double bx = OffsetX + layoutPos.x() * PlanScale;
    const double by = OffsetY + layoutPos.y() * PlanScale;
    return QPointF(r.x() + bx * scale, r.y() + by * scale);
}

} // namespace plangeo

void fillInBands(QPainter &p, const QRectF &box, const QColor &color)
{
    // The whole box is filled each time, so every pixel's coverage is worked
    // out as for one fill; the clip only lets one band of rows through.
    const int top = int(std::floor(box.top()));
    const int bottom = int(std::ceil(box.bottom()));
    const int left = int(std::floor(box.left())) - 1;
    const int width = int(std::ceil(box.width())) + 3;
    // Within any clip the painter already has (a redraw of a few seats).
    for (int y = top; y < bottom; y += 16) {
        p.save();
        p.setClipRect(QRect(left, y, width, std::min(16, bottom - y)), Qt::IntersectClip);
        p.fillRect(box, color);
        p.restore();
    }
}

int locateSeat(const SeatTable &seats, float x, float y)
{
    const double e = hall::SeatSize;
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &s = seats[i];
        if (double(s.x0) < x && x < double(s.x0) + e && double(s.y0) < y && y < double(s.y0) + e)
            return i;
    }
    return -1;
}

SeatPlanCanvas::SeatPlanCanvas()
    : m_image(plangeo::BitmapWidth, plangeo::BitmapHeight, QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::white);
    keepCleanPlan();
}

SeatPlanCanvas::SeatPlanCanvas(QImage floorPlan)
{
    // A one-bit plan in black and white (as the program keeps it) is the
    // clean plan already: no search for other colours, no paper to lay under.
    if (floorPlan.size() == QSize(plangeo::BitmapWidth, plangeo::BitmapHeight)
        && floorPlan.format() == QImage::Format_Mono
        && floorPlan.colorTable() == QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}) {
        // Written from the bits the way every drawing restores them: a third
        // of the time of Qt's conversion of a one-bit picture.
        m_cleanMono = std::move(floorPlan);
        m_image = QImage(plangeo::BitmapWidth, plangeo::BitmapHeight, QImage::Format_ARGB32_Premultiplied);
        restoreClean(m_image.rect());
        return;
    }
    if (floorPlan.size() != QSize(plangeo::BitmapWidth, plangeo::BitmapHeight)) {
        m_image = QImage(plangeo::BitmapWidth, plangeo::BitmapHeight, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::white);
        if (!floorPlan.isNull()) {
            QPainter p(&m_image);
            p.drawImage(QRectF(0, 0, plangeo::BitmapWidth, plangeo::BitmapHeight), floorPlan);
        }
    } else {
        floorPlan.convertTo(QImage::Format_ARGB32_Premultiplied);
        m_image = std::move(floorPlan);
        // The plan lies on white paper; its transparent strips become white.
        QPainter p(&m_image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.fillRect(m_image.rect(), Qt::white);
    }
    keepCleanPlan();
}

void SeatPlanCanvas::keepCleanPlan()
{
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < m_image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        for (int x = 0; x < m_image.width(); ++x) {
            if (line[x] != black && line[x] != white) {
                m_cleanFull = m_image; // shared until the first drawing
                return;
            }
        }
    }
    m_cleanMono = QImage(m_image.size(), QImage::Format_Mono);
    m_cleanMono.setColorTable({black, white});
    for (int y = 0; y < m_image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(m_image.constScanLine(y));
        uchar *bits = m_cleanMono.scanLine(y);
        for (int x = 0; x < m_image.width(); ++x) {
            if (line[x] == white)
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
            else
                bits[x >> 3] &= uchar(~(0x80 >> (x & 7)));
        }
    }
}

void SeatPlanCanvas::restoreClean(const QRect &area)
{
    const QRect r = area & m_image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        if (!m_cleanMono.isNull()) {
            // Eight pixels a byte; a byte of white (most of the plan) is
            // written in one go.
            const uchar *bits = m_cleanMono.constScanLine(y);
            int x = r.left();
            while (x <= r.right()) {
                const uchar b = bits[x >> 3];
                const int end = std::min(r.right() + 1, (x | 7) + 1);
                if (b == 0xFF) {
                    std::fill(dst + x, dst + end, 0xFFFFFFFFu);
                } else {
                    for (int i = x; i < end; ++i)
                        dst[i] = (b & (0x80 >> (i & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
                }
                x = end;
            }
        } else {
            const QRgb *src = reinterpret_cast<const QRgb *>(m_cleanFull.constScanLine(y));
            std::memcpy(dst + r.left(), src + r.left(), size_t(r.width()) * sizeof(QRgb));
        }
    }
}

namespace {

const QColor kBooked(0xFF, 0x00, 0x00);
const QColor kFree(0x00, 0x80, 0x00);
const QColor kNotOffered(0xFF, 0xFF, 0xFF);
const QColor kCurrent(0x00, 0x50, 0xFF);

// The categories' edges: calm colours apart from the tints' green, red and
// blue and from the black and red of the numbers.
const QColor kCategory[3] = {QColor(0xC0, 0x8A, 0x00), QColor(0x7A, 0x4F, 0xA3), QColor(0x2F, 0x6F, 0x7F)};
// Within the box's first three pixels, clear of the number and of the tint
// in the box's middle.
constexpr double kEdgeWidth = 2.5;

// What a tint drawn at half strength over white shows.
QColor overWhite(const QColor &tint)
{
    return QColor((tint.red() + 256) / 2, (tint.green() + 256) / 2, (tint.blue() + 256) / 2);
}

} // namespace

QColor SeatPlanCanvas::stateColor(const Seat &seat)
{
    if (seat.visitorId >= 1)
        return kBooked;
    if (seat.number >= 1)
        return kFree;
    return kNotOffered;
}

QColor SeatPlanCanvas::stateColor(const Seat &seat, qint32 currentVisitor)
{
    if (currentVisitor >= 1 && seat.visitorId == currentVisitor)
        return kCurrent;
    return stateColor(seat);
}

QColor SeatPlanCanvas::numberColor(const Seat &seat, qint32 currentVisitor)
{
    const bool bench = seat.type == QLatin1String("B");
    // Red ink on the red tint of a booked chair could not be read; dark red
    // keeps chairs apart from benches with enough contrast on red and blue.
    if (seat.visitorId >= 1 || (currentVisitor >= 1 && seat.visitorId == currentVisitor))
        return bench ? QColor(Qt::black) : QColor(0x70, 0x00, 0x00);
    return bench ? QColor(Qt::black) : QColor(Qt::red);
}

QColor SeatPlanCanvas::categoryColor(int category)
{
    return category >= 1 && category <= 3 ? kCategory[category - 1] : QColor();
}

QVector<PlanLegendEntry> SeatPlanCanvas::legend()
{
    return {{QStringLiteral("frei"), overWhite(kFree)},
            {QStringLiteral("belegt"), overWhite(kBooked)},
            {QStringLiteral("Plätze des Besuchers"), overWhite(kCurrent)},
            {QStringLiteral("nicht angeboten"), overWhite(kNotOffered)}};
}

PlanLegend planLegend(const std::array<double, 3> &categoryPrices)
{
    PlanLegend legend;
    legend.states = SeatPlanCanvas::legend();
    for (int k = 1; k <= 3; ++k)
        legend.categories.append({QStringLiteral("Kat. %1: %2 €").arg(k).arg(price::format(categoryPrices[std::size_t(k - 1)])),
                                  SeatPlanCanvas::categoryColor(k)});
    legend.numbers = {{QStringLiteral("schwarze Nummer: Bank"), QColor(Qt::black)},
                      {QStringLiteral("rote Nummer: Stuhl"), QColor(Qt::red)},
                      {QStringLiteral("„-“: in dieser Bestuhlung kein Platz"), QColor(Qt::red)}};
    return legend;
}

namespace {

void drawCentred(QPainter &p, const QRectF &box, const QString &text, const QColor &color, int fontSize)
{
    QFont f = sansface::font();
    f.setPixelSize(fontSize);
    p.setFont(f);
    p.setPen(color);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

void SeatPlanCanvas::drawSeat(QPainter &p, const Seat &seat, int index, qint32 currentVisitor)
{
    const QRectF box = plangeo::seatBox(seat);
    const QString text = seat.number > 0 ? QString::number(seat.number) : QStringLiteral("-");
    m_fontSize = 20;
    p.setOpacity(0.5);
    fillInBands(p, box, Qt::white);
    fillInBands(p, box, m_ownTints.value(index, stateColor(seat, currentVisitor)));
    p.setOpacity(1.0);
    // The category as a frame inside the box, on every seat that is offered
    // or booked; a box the seating does not offer stays plain.
    const QColor edge = categoryColor(seat.category);
    if (edge.isValid() && (seat.number > 0 || seat.visitorId > 0)) {
        QPainterPath frame;
        frame.addRect(box);
        frame.addRect(box.adjusted(kEdgeWidth, kEdgeWidth, -kEdgeWidth, -kEdgeWidth));
        p.fillPath(frame, edge);
    }
    drawCentred(p, box, text, numberColor(seat, currentVisitor), m_fontSize);
}

void SeatPlanCanvas::drawRowLabels(QPainter &p, const QRect &within)
{
    const double edge = plangeo::BoxEdge;
    for (int r = 1; r <= hall::RowCount; ++r) {
        const QPointF a = hall::rowAnchor(r);
        QRectF box(plangeo::OffsetX + a.x() * plangeo::PlanScale - 2 * edge,
                   plangeo::OffsetY + a.y() * plangeo::PlanScale - edge, edge, edge);
        for (int side = 0; side < 2; ++side) {
            const QRect area = box.toAlignedRect().adjusted(-2, -2, 2, 2);
            if (within.isNull() || area.intersects(within)) {
                if (within.isNull())
                    m_drawn.append(area);
                drawCentred(p, box, QString::number(r), Qt::red, m_fontSize);
            }
            box.translate(hall::rowSeatCount(r) * edge + edge, 0);
        }
    }
}

void SeatPlanCanvas::drawEverySeat(const SeatTable &seats, qint32 currentVisitor)
{
    // Back to the clean floor plan where the last drawing painted: nothing
    // of it shows through the half-transparent boxes of this one.
    for (const QRect &r : qAsConst(m_drawn))
        restoreClean(r);
    m_drawn.clear();
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 1; i < seats.size(); ++i) {
        // Antialiased edges and the numbers stay within a box and its next pixel.
        m_drawn.append(plangeo::seatBox(seats[i]).toAlignedRect().adjusted(-2, -2, 2, 2));
        drawSeat(p, seats[i], i, currentVisitor);
    }
    drawRowLabels(p, QRect());
}

void SeatPlanCanvas::drawSeats(const SeatTable &seats, const QVector<int> &which, qint32 currentVisitor)
{
    // The area of each seat goes back to the clean plan; every seat and row
    // label reaching into it is drawn again, so no half-transparent box is
    // painted twice over itself.
    QVector<QRect> areas;
    for (int i : which) {
        if (i > 0 && i < seats.size())
            areas.append(plangeo::seatBox(seats[i]).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    // One area after the other, each back to the clean plan first, so a
    // strip where two areas meet is painted once, not twice.
    for (const QRect &r : std::as_const(areas)) {
        restoreClean(r);
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.save();
        p.setClipRect(r);
        for (int i = 1; i < seats.size(); ++i) {
            if (plangeo::seatBox(seats[i]).toAlignedRect().adjusted(-2, -2, 2, 2).intersects(r))
                drawSeat(p, seats[i], i, currentVisitor);
        }
        drawRowLabels(p, r);
        p.restore();
    }
}
