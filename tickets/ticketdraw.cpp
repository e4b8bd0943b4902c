#include "ticketdraw.h"

#include "qrsymbol.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace ticketdraw {

namespace {

// Lines are measured as on a picture, whatever device they are drawn on
// later, so a printed ticket is laid out exactly like its preview.
const QPaintDevice *measuringDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return &device;
}

QFont sizedFont(const QString &family, int size)
{
    QFont f(family);
    f.setPixelSize(size);
    return f;
}

bool isPaddingBlank(const QString &text, int i)
{
    return text.at(i) == QLatin1Char(' ') && i > 0 && text.at(i - 1) == QLatin1Char(' ')
        && i + 1 < text.size() && text.at(i + 1).isDigit();
}

// The pieces of text from x = 0 on the baseline y, and the width they take.
QVector<Piece> piecesOf(const QString &text, const QFontMetricsF &fm, qreal y, qreal *width)
{
    QVector<Piece> pieces;
    const qreal digit = fm.horizontalAdvance(QLatin1Char('0'));
    qreal x = 0;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && !isPaddingBlank(text, i))
            continue;
        if (i > start) {
            const QString part = text.mid(start, i - start);
            pieces.append({part, QPointF(x, y)});
            x += fm.horizontalAdvance(part);
        }
        if (!end)
            x += digit;
        start = i + 1;
    }
    *width = x;
    return pieces;
}

} // namespace

QString fontFamily()
{
    return QStringLiteral("Arial");
}

qreal textEnd(int ticketWidth)
{
    return ticketWidth * (TextEnd / TemplateWidth);
}

PlacedLine placeLine(const QString &text, const QString &family, int size, float row,
                     float column, qreal end)
{
    PlacedLine placed;
    placed.font = sizedFont(family, size);
    if (text.isEmpty() || size <= 0)
        return placed;

    const QFontMetricsF nominal(placed.font, measuringDevice());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const qreal textHeight = nominal.boundingRect(QRectF(0, 0, 1e6, 1e6), flags, text).height();
    const qreal plusWidth = nominal.horizontalAdvance(QStringLiteral("+"));
    // Single precision, as the rows and columns are kept.
    const qreal x = float(double(column) * plusWidth);
    const qreal top = float(double(row) * textHeight);
    const qreal baseline = top + nominal.ascent();
    const qreal room = end - x;

    qreal width = 0;
    QVector<Piece> pieces = piecesOf(text, nominal, baseline, &width);
    if (width > room) {
        // Smaller first, by the share that would fit, then pixel by pixel.
        const int smallest = std::max(1, int(std::ceil(size * SmallestShare)));
        int s = std::max(smallest, std::min(size - 1, int(size * std::max<qreal>(room, 0) / width)));
        for (;; --s) {
            placed.font = sizedFont(family, s);
            const QFontMetricsF fm(placed.font, measuringDevice());
            pieces = piecesOf(text, fm, baseline, &width);
            if (width <= room)
                break;
            if (s == smallest) {
                // Shortened until the pieces fit: the padding makes them a
                // little wider than the text alone.
                qreal allowed = room;
                do {
                    const QString shortened = fm.elidedText(text, Qt::ElideRight, std::max<qreal>(allowed, 0));
                    pieces = piecesOf(shortened, fm, baseline, &width);
                    allowed -= fm.horizontalAdvance(QLatin1Char('0'));
                } while (width > room && allowed > 0);
                if (width > room)
                    pieces.clear(), width = 0;
                break;
            }
        }
    }
    for (Piece &piece : pieces)
        piece.baseline.rx() += x;
    placed.pieces = pieces;
    placed.box = QRectF(x, top, width, textHeight);
    return placed;
}

void drawLine(QPainter &p, const PlacedLine &line, QRgb color)
{
    if (line.pieces.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(line.font);
    p.setPen(QColor::fromRgba(color));
    for (const Piece &piece : line.pieces)
        p.drawText(piece.baseline, piece.text);
    p.restore();
}

namespace {

// The stub of the program's template (see drawtickettemplate.cpp): the pale
// band right of the perforation, and the word "EINTRITT" upright in its
// middle from y = 206 to 574 of 780.
constexpr qreal StubLeft = 1482.0;
constexpr qreal StubRight = 1660.0;
constexpr qreal TemplateHeight = 780.0;
constexpr qreal SymbolTop = 40.0;      // the quiet zone's top; the word begins below 206
constexpr qreal Module = 6.0;          // a module of the symbol: 8 dots of the printer, 0.34 mm
constexpr int QuietModules = 2;        // white around the symbol; the pale band adds to it
constexpr qreal LettersTop = 590.0;    // the word ends above 580
constexpr int LetterSize = 40;
constexpr qreal LetterRows = 46.0;
constexpr int GroupLength = 5;

qreal xScale(const QSize &ticket)
{
    return ticket.width() / TemplateWidth;
}

qreal yScale(const QSize &ticket)
{
    return ticket.height() / TemplateHeight;
}

} // namespace

QString codeFontFamily()
{
    return QStringLiteral("Liberation Mono");
}

QRectF codeSymbolRect(const QSize &ticket)
{
    const qreal side = (21 + 2 * QuietModules) * Module * xScale(ticket);
    const qreal centre = (StubLeft + StubRight) / 2 * xScale(ticket);
    // Whole pixels, so that on the picture every module is whole too.
    return QRectF(std::round(centre - side / 2), std::round(SymbolTop * yScale(ticket)), std::round(side),
                  std::round(side));
}

QVector<PlacedLine> placeCodeText(const QString &code, const QSize &ticket)
{
    QVector<PlacedLine> lines;
    QFont font(codeFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(std::max(1, int(std::lround(LetterSize * xScale(ticket)))));
    const QFontMetricsF fm(font, measuringDevice());
    const qreal centre = (StubLeft + StubRight) / 2 * xScale(ticket);
    for (int i = 0, row = 0; i < code.size(); i += GroupLength, ++row) {
        const QString group = code.mid(i, GroupLength);
        const qreal width = fm.horizontalAdvance(group);
        const qreal top = (LettersTop + row * LetterRows) * yScale(ticket);
        PlacedLine line;
        line.font = font;
        line.pieces.append({group, QPointF(centre - width / 2, top + fm.ascent())});
        line.box = QRectF(centre - width / 2, top, width, fm.height());
        lines.append(line);
    }
    return lines;
}

void drawCode(QPainter &p, const QString &code, const QSize &ticket)
{
    const QrSymbol symbol = QrSymbol::encode(code);
    if (symbol.isNull())
        return;
    // Drawn in the device's own units: every module is a whole number of
    // dots, and its edges lie on whole dots also at a half and a quarter of
    // the device's resolution, so the symbol stays sharp however it is
    // printed or shown.
    const QRectF box = codeSymbolRect(ticket);
    const QTransform toDevice = p.transform();
    const qreal dotsPerPixel = std::hypot(toDevice.m11(), toDevice.m12());
    const qreal idealModule = box.width() / (symbol.size + 2 * QuietModules) * dotsPerPixel;
    const int module = std::max(1, int(std::lround(idealModule)));
    const qreal grid = module % 4 == 0 ? 4 : module % 2 == 0 ? 2 : 1;
    const QPointF corner = toDevice.map(box.center())
        - QPointF(1, 1) * (module * (symbol.size + 2 * QuietModules) / 2.0);
    const QPointF origin(std::round(corner.x() / grid) * grid, std::round(corner.y() / grid) * grid);
    // One outline of all dark modules: no seams between neighbours when a
    // reader renders it with smoothed edges.
    QRegion dark;
    const qreal scale = module; // the region counts in modules
    for (int y = 0; y < symbol.size; ++y) {
        for (int x = 0; x < symbol.size;) {
            if (!symbol.isDark(x, y)) {
                ++x;
                continue;
            }
            int run = x;
            while (run < symbol.size && symbol.isDark(run, y))
                ++run;
            dark += QRect(x, y, run - x, 1);
            x = run;
        }
    }
    QPainterPath path;
    path.addRegion(dark);
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    const qreal side = module * (symbol.size + 2 * QuietModules);
    p.fillRect(QRectF(origin, QSizeF(side, side)), Qt::white);
    p.translate(origin + QPointF(QuietModules * module, QuietModules * module));
    p.scale(scale, scale);
    p.fillPath(path.simplified(), QColor::fromRgba(Ink));
    p.restore();
    for (const PlacedLine &line : placeCodeText(code, ticket))
        drawLine(p, line, Ink);
}

void drawTicketLine(QPainter &p, const TicketLine &line, const QSize &ticket)
{
    if (line.kind == TicketLine::Code)
        drawCode(p, line.text, ticket);
    else
        drawLine(p, placeLine(line.text, fontFamily(), line.size, line.row, line.column, textEnd(ticket.width())),
                 Ink);
}

void drawTicket(QPainter &p, const QRectF &target, const QImage &ticketTemplate,
                const QVector<TicketLine> &lines)
{
    if (ticketTemplate.isNull())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, ticketTemplate, QRectF(ticketTemplate.rect()));
    p.translate(target.topLeft());
    p.scale(target.width() / ticketTemplate.width(), target.height() / ticketTemplate.height());
    for (const TicketLine &line : lines)
        drawTicketLine(p, line, ticketTemplate.size());
    p.restore();
}

} // namespace ticketdraw
