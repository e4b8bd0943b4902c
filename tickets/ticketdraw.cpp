#include "ticketdraw.h"

#include <QFontMetricsF>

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
    const QString family = fontFamily();
    const qreal end = textEnd(ticketTemplate.width());
    for (const TicketLine &line : lines)
        drawLine(p, placeLine(line.text, family, line.size, line.row, line.column, end), Ink);
    p.restore();
}

} // namespace ticketdraw
