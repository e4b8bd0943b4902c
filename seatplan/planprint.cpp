/*
 * Lays out and paints the printed seat plan in device pixels. PlanPage turns millimetre measures
 * on an A4 sheet into pixels through m_k, the sheet's width in pixels over 210 mm. It also builds
 * one transform from plan bitmap pixels to the hall's area on the page, and the painting helpers
 * take their rectangles and seat font sizes from it. paintSeatPlanPage paints the heading, the
 * hall lines, the seats with row labels and then the legend, so seat boxes cover the floor lines
 * beneath them. printSeatPlan wraps this in a print job sized to the device's full page.
 */
#include "planprint.h"

#include "floorplanshape.h"
#include "halllayout.h"
#include "numformat.h"
#include "printable.h"
#include "printjob.h"
#include "sansface.h"
#include "seatplanrenderer.h"
#include "summary.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// Page geometry in millimetres.
constexpr double kSheetWidth = 210.0;
constexpr double kMargin = 10.0;
constexpr double kHeadingHeight = 16.0;
constexpr double kLegendHeight = 30.0;
constexpr double kGap = 3.0;
// The part of the plan bitmap that holds the hall and the row labels.
const QRectF kShownBitmap(30, 0, 740, 1123);
// Padding inside a booked seat's box, a share of its edge.
constexpr double kSeatPadding = 0.06;

// Seat texts are sized in device pixels. Dividing by device pixels per point gives the point size
// Qt takes, so their size follows the seat box rather than a fixed point size.
QFont fontOfHeight(double pixels, double dotsPerPoint, bool bold = false)
{
    QFont f = sansface::font();
    f.setPointSizeF(pixels / dotsPerPoint);
    f.setBold(bold);
    return f;
}

// Draws one line vertically centred in r and cuts it with an ellipsis when it is wider than r. The
// metrics are taken on the painter's device, so the cut matches what that device prints.
void drawLine(QPainter &p, const QRectF &r, const QString &text, const QFont &font, Qt::Alignment align)
{
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    p.drawText(r, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
               fm.elidedText(printable(text), Qt::ElideRight, r.width()));
}

} // namespace

QStringList seatNameLines(const QString &name)
{
    QString surname;
    QString given;
    // Simplified first, so runs of blanks become one blank and lastIndexOf below splits at a
    // single blank.
    const QString n = printable(name).simplified();
    const int comma = n.indexOf(QLatin1Char(','));
    // A comma takes precedence over blanks: "Müller, Anna Lena" gives {"Müller", "Anna Lena"}. ",
    // Anna" gives only the given-name line, which then comes first.
    if (comma >= 0) {
        surname = n.left(comma).trimmed();
        given = n.mid(comma + 1).trimmed();
    } else {
        // Without any blank this is -1, so the whole name becomes the surname and the given names
        // stay empty.
        const int blank = n.lastIndexOf(QLatin1Char(' '));
        surname = n.mid(blank + 1);
        given = blank > 0 ? n.left(blank) : QString();
    }
    QStringList lines;
    if (!surname.isEmpty())
        lines << surname;
    if (!given.isEmpty())
        lines << given;
    return lines;
}

// m_k is device pixels per millimetre; a sheet 2480 pixels wide gives about 11.81. QTransform
// products apply the left factor first: move the shown part's corner (30, 0) to the origin, scale,
// then move to the hall area's corner.
PlanPage::PlanPage(const QSizeF &sheet) : m_k(sheet.width() / kSheetWidth)
{
    const QRectF area = hallRect();
    const double scale = area.width() / kShownBitmap.width();
    m_bitmapToPage = QTransform::fromTranslate(-kShownBitmap.left(), -kShownBitmap.top())
        * QTransform::fromScale(scale, scale) * QTransform::fromTranslate(area.left(), area.top());
}

QRectF PlanPage::headingRect() const
{
    return QRectF(kMargin * m_k, kMargin * m_k, (kSheetWidth - 2 * kMargin) * m_k, kHeadingHeight * m_k);
}

QRectF PlanPage::legendRect() const
{
    // Follows from A4's 210:297 ratio, so this is 297 mm and the legend's top lands at 257 mm.
    const double sheetHeight = kSheetWidth * 297.0 / 210.0;
    return QRectF(kMargin * m_k, (sheetHeight - kMargin - kLegendHeight) * m_k, (kSheetWidth - 2 * kMargin) * m_k,
                  kLegendHeight * m_k);
}

QRectF PlanPage::hallRect() const
{
    // The largest copy of the shown bitmap between heading and legend, centred.
    const double top = headingRect().bottom() + kGap * m_k;
    const double bottom = legendRect().top() - kGap * m_k;
    const double width = (kSheetWidth - 2 * kMargin) * m_k;
    // Example: between 29 mm and 254 mm the space is 190 by 225 mm. 190/740 ≈ 0.257 and 225/1123 ≈
    // 0.200 mm per bitmap pixel, so the height limits the scale. The hall comes out about 148 mm
    // wide, centred from about 30.9 mm.
    const double scale = qMin(width / kShownBitmap.width(), (bottom - top) / kShownBitmap.height());
    const double w = kShownBitmap.width() * scale;
    return QRectF(kMargin * m_k + (width - w) / 2, top, w, kShownBitmap.height() * scale);
}

QRectF PlanPage::seatBox(const Seat &seat) const
{
    // plangeo::seatBox is in plan bitmap pixels. Mapping it through the same transform as
    // paintHall keeps the boxes aligned with the floor lines.
    return m_bitmapToPage.mapRect(plangeo::seatBox(seat));
}

namespace {

double seatEdge(const PlanPage &page)
{
    // Device pixels of one seat box edge. Every seat text is sized from it, so the labels scale
    // with the plan.
    return page.bitmapToPage().mapRect(QRectF(0, 0, plangeo::BoxEdge, plangeo::BoxEdge)).width();
}

double dotsPerPoint(const PlanPage &page)
{
    // A point is 1/72 inch and an inch is 25.4 mm, so 11.81 pixels per mm gives about 4.17 pixels
    // per point.
    return page.dotsPerMm() * 25.4 / 72.0;
}

} // namespace

QFont PlanPage::nameFont() const
{
    return fontOfHeight(0.22 * seatEdge(*this), dotsPerPoint(*this));
}

double PlanPage::nameWidth() const
{
    // With 6 % padding on each side, a name line may take 88 % of the box edge. This is the same
    // inner width paintSeats cuts names to.
    return seatEdge(*this) * (1 - 2 * kSeatPadding);
}

namespace {

// Draws in bitmap pixels under bitmapToPage, so the floorplan pen widths, being non-cosmetic,
// scale with the plan as well.
void paintHall(QPainter &p, const PlanPage &page)
{
    p.save();
    p.setTransform(page.bitmapToPage());
    p.setBrush(Qt::NoBrush);
    for (const QRect &r : floorplan::pillars()) {
        p.setPen(QPen(Qt::black, floorplan::OutlineWidth));
        p.drawRect(QRectF(r));
        p.save();
        // The hatching lines start outside the pillar. The clip trims them to it, and the save and
        // restore drop the clip before the next outline.
        p.setClipRect(QRectF(r));
        p.setPen(QPen(Qt::black, floorplan::HatchWidth));
        // Each line rises at 45 degrees from the bottom edge. Starting d at minus the height lets
        // lines entering through the left edge cover the lower left corner. For the middle left
        // pillar (117 by 136) d runs -136, -126, … 114.
        for (int d = -r.height(); d < r.width(); d += floorplan::HatchStep)
            p.drawLine(QPointF(r.left() + d, r.bottom()), QPointF(r.left() + d + r.height(), r.top()));
        p.restore();
    }
    p.setPen(QPen(Qt::black, floorplan::OutlineWidth));
    p.drawPolyline(floorplan::chancelStep().constData(), int(floorplan::chancelStep().size()));
    p.setPen(QPen(Qt::black, floorplan::WallWidth));
    for (const QLineF &wall : floorplan::walls())
        p.drawLine(wall);
    p.restore();
}

// The colour a box shows on paper: the screen's tint over white, opaque.
QColor paperColour(const Seat &seat)
{
    // Legend entries 0, 1 and 3 are free, booked and not offered; entry 2 is not used on paper. A
    // booked seat shows as booked even when its number is 0.
    const QVector<PlanLegendEntry> legend = SeatPlanCanvas::legend();
    if (seat.visitorId >= 1)
        return legend.at(1).colour;
    return seat.number >= 1 ? legend.at(0).colour : legend.at(3).colour;
}

void paintSeats(QPainter &p, const PlanPage &page, const PlanPrintData &data)
{
    // Maps visitor ids to name lines, skipping the placeholder at index 0 and ids of 0 or less.
    // For a repeated id the first visitor's name is kept.
    QHash<qint32, QStringList> names;
    for (int i = 1; i < data.visitors.size(); ++i) {
        const Visitor &person = data.visitors.at(i);
        if (person.id > 0 && !names.contains(person.id))
            names.insert(person.id, seatNameLines(person.name));
    }
    const double points = dotsPerPoint(page);
    const double edge = seatEdge(page);
    const QFont plainNumber = fontOfHeight(0.40 * edge, points);
    const QFont bookedNumber = fontOfHeight(0.27 * edge, points, true);
    const QFont nameFont = page.nameFont();
    const QPen border(QColor(0x60, 0x60, 0x60), 0.1 * page.dotsPerMm());

    for (int i = 1; i < data.seats.size(); ++i) {
        const Seat &seat = data.seats.at(i);
        const QRectF box = page.seatBox(seat);
        p.setPen(border);
        p.setBrush(paperColour(seat));
        p.drawRect(box);
        // Seats the variant does not offer carry number 0 and show a dash.
        const QString number = seat.number > 0 ? QString::number(seat.number) : QStringLiteral("–");
        p.setPen(SeatPlanCanvas::numberColor(seat));
        // Free and not-offered seats get only their number, centred, at 40 % of the box edge.
        if (seat.visitorId < 1) {
            drawLine(p, box, number, plainNumber, Qt::AlignHCenter);
            continue;
        }
        // Number above, then surname and given names, each cut to the box.
        const double pad = kSeatPadding * edge;
        const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
        // The padded box is split into three equal bands: number, surname and given names. A
        // visitor id missing from the list gives no lines, so only the number shows.
        const double h = inner.height() / 3.0;
        drawLine(p, QRectF(inner.left(), inner.top(), inner.width(), h), number, bookedNumber, Qt::AlignHCenter);
        p.setPen(Qt::black);
        const QStringList lines = names.value(seat.visitorId);
        // At most two name lines fit the bands; seatNameLines never yields more.
        for (int l = 0; l < lines.size() && l < 2; ++l)
            drawLine(p, QRectF(inner.left(), inner.top() + h * (l + 1), inner.width(), h), lines.at(l), nameFont,
                     Qt::AlignHCenter);
    }

    // Row numbers on both sides, as on the screen.
    const QFont rowFont = fontOfHeight(0.40 * edge, points, true);
    p.setPen(Qt::red);
    for (int r = 1; r <= hall::RowCount; ++r) {
        const QPointF a = hall::rowAnchor(r);
        const double be = plangeo::BoxEdge;
        // The left label is a square one box edge wide, two edges left of the mapped anchor.
        // Shifting it by the seat count plus one edges places the right label after the row; for
        // row 1's 8 seats the shift is 9 edges.
        QRectF box(plangeo::OffsetX + a.x() * plangeo::PlanScale - 2 * be,
                   plangeo::OffsetY + a.y() * plangeo::PlanScale - be, be, be);
        drawLine(p, page.bitmapToPage().mapRect(box), QString::number(r), rowFont, Qt::AlignHCenter);
        box.translate(hall::rowSeatCount(r) * be + be, 0);
        drawLine(p, page.bitmapToPage().mapRect(box), QString::number(r), rowFont, Qt::AlignHCenter);
    }
}

// Uses fixed point sizes, unlike the seat texts: title1 at 15 pt bold in the top 8 mm, title2 at
// 11 pt in the next 6 mm, both inside the 16 mm heading.
void paintHeading(QPainter &p, const PlanPage &page, const PlanPrintData &data)
{
    const QRectF r = page.headingRect();
    const double k = page.dotsPerMm();
    QFont first = sansface::font();
    first.setPointSizeF(15);
    first.setBold(true);
    QFont second = first;
    second.setPointSizeF(11);
    second.setBold(false);
    p.setPen(Qt::black);
    drawLine(p, QRectF(r.left(), r.top(), r.width(), 8 * k), data.title1, first, Qt::AlignHCenter);
    drawLine(p, QRectF(r.left(), r.top() + 8 * k, r.width(), 6 * k), data.title2, second, Qt::AlignHCenter);
}

// Three columns in the 30 mm band: colour swatches at the left margin, prices from 36 mm, and
// booking figures from 110 mm to the right margin. Each line sits 4.6 mm below the one before.
void paintLegend(QPainter &p, const PlanPage &page, const PlanPrintData &data)
{
    const QRectF r = page.legendRect();
    const double k = page.dotsPerMm();
    const double line = 4.6 * k;
    QFont text = sansface::font();
    text.setPointSizeF(9);
    QFont bold = text;
    bold.setBold(true);
    p.setPen(QPen(Qt::black, 0.2 * k));
    p.drawLine(r.topLeft(), r.topRight());

    // Colours: free, booked, not offered (the current visitor's colour is
    // the screen's alone).
    const QVector<PlanLegendEntry> legend = SeatPlanCanvas::legend();
    const int shown[] = {0, 1, 3};
    double y = r.top() + 2 * k;
    double x = r.left();
    for (int i : shown) {
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.1 * k));
        p.setBrush(legend.at(i).colour);
        // A 3 mm swatch set 0.8 mm down, so it sits centred in its 4.6 mm line.
        p.drawRect(QRectF(x, y + 0.8 * k, 3 * k, 3 * k));
        p.setPen(Qt::black);
        drawLine(p, QRectF(x + 4.5 * k, y, 30 * k, line), legend.at(i).text, text, Qt::AlignLeft);
        y += line;
    }

    // Prices by category; the rows of each category as the hall sets them.
    x = r.left() + 36 * k;
    y = r.top() + 2 * k;
    // The row ranges match the category split in placeSeats.
    const struct
    {
        const char *rows;
        double price;
    } prices[] = {{"Reihe 1–5", data.price1}, {"Reihe 6–10", data.price2}, {"Reihe 11–15", data.price3}};
    drawLine(p, QRectF(x, y, 72 * k, line), QStringLiteral("Preise"), bold, Qt::AlignLeft);
    for (int c = 0; c < 3; ++c) {
        y += line;
        // fixed with width 0 and two places writes 12.5 as "12,50".
        drawLine(p, QRectF(x, y, 72 * k, line),
                 QStringLiteral("Kategorie %1 (%2): %3 Euro")
                     .arg(c + 1)
                     .arg(QString::fromUtf8(prices[c].rows))
                     .arg(numformat::fixed(prices[c].price, 0, 2)),
                 text, Qt::AlignLeft);
    }

    // The booking figures, as the window shows them.
    x = r.left() + 110 * k; // up to the right margin
    y = r.top() + 2 * k;
    drawLine(p, QRectF(x, y, r.right() - x, line), QStringLiteral("Belegung"), bold, Qt::AlignLeft);
    for (const QString &l : bookingSummary(data.seats, data.visitors)) {
        y += line;
        // simplified turns any run of blanks in a summary line into one blank and drops those at
        // its ends.
        drawLine(p, QRectF(x, y, r.right() - x, line), l.simplified(), text, Qt::AlignLeft);
    }
}

} // namespace

void paintSeatPlanPage(QPainter &p, const QSizeF &sheetSize, const PlanPrintData &data)
{
    // PlanPage is rebuilt from sheetSize on each call. The save and restore keep the render hints
    // from staying on the caller's painter.
    const PlanPage page(sheetSize);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paintHeading(p, page, data);
    paintHall(p, page);
    paintSeats(p, page, data);
    paintLegend(p, page, data);
    p.restore();
}

bool printSeatPlan(QPagedPaintDevice *device, const PlanPrintData &data, QString *error)
{
    PrintJob job(device, error);
    if (!job.beginOnA4Sheet())
        return false;
    // The sheet is the full page rectangle, margins included, in pixels at the device's vertical
    // logical resolution. Positions are measured from its corner, so the margins are kMargin's 10
    // mm.
    paintSeatPlanPage(job.painter(), QSizeF(device->pageLayout().fullRectPixels(device->logicalDpiY()).size()),
                      data);
    // Returns whatever the job reports on finishing; a failure to begin has already returned
    // false.
    return job.finish();
}
