#pragma once

#include "ticketlayout.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QVector>

// Where the text of a ticket goes and how it is drawn, in pixels of the
// ticket picture. The preview picture and the printed page both draw
// through here, so the two cannot drift apart.
namespace ticketdraw {

// The font and colour of every ticket line.
QString fontFamily();
constexpr QRgb Ink = 0xFF000000;

// On the program's template (1700 pixels wide) the perforation to the
// "EINTRITT" stub lies at x = 1480; text ends a little before it. Other
// templates are taken to have their stub at the same share of their width.
constexpr qreal TemplateWidth = 1700.0;
constexpr qreal TextEnd = 1440.0;
qreal textEnd(int ticketWidth);

// A line too long for its place is made smaller down to this share of its
// size, and beyond that shortened with "…".
constexpr qreal SmallestShare = 0.7;

// A piece of a line, written with its baseline starting at baseline.
struct Piece
{
    QString text;
    QPointF baseline;
};

struct PlacedLine
{
    QFont font;            // pixel size in ticket pixels
    QVector<Piece> pieces; // none for an empty line
    QRectF box;            // the laid-out extent: left, top, advance width and line height
};

// Places text of the given pixel size with its top-left corner at (column
// columns, row rows) from the ticket's top-left corner: a column is the
// width of "+", a row the height of the text, both in the font of the
// nominal size. A blank that pads a number to its width (a blank after a
// blank and before a digit) is as wide as a digit, so that what follows
// stands in one column whether the number has one digit or two. A line that
// would run past end is made smaller (its baseline kept) and, at the
// smallest size, shortened with "…".
PlacedLine placeLine(const QString &text, const QString &family, int size, float row,
                     float column, qreal end);

// Draws a placed line in the painter's current coordinates (ticket pixels).
void drawLine(QPainter &p, const PlacedLine &line, QRgb color);

// Draws a line of a ticket: text as placeLine places it, a Code line as drawCode.
void drawTicketLine(QPainter &p, const TicketLine &line, const QSize &ticket);

// The ticket's code on the stub of the program's template: the QR symbol
// at the top, above the word "EINTRITT", its letters in three groups below
// the word, in a fixed-width face. Other templates are taken to have their
// stub at the same share of their size.
QString codeFontFamily();
// The symbol with its quiet zone, in ticket pixels.
QRectF codeSymbolRect(const QSize &ticket);
// The letters, one placed line per group.
QVector<PlacedLine> placeCodeText(const QString &code, const QSize &ticket);
// Draws the symbol (filled rectangles, so a printer gets them as sharp as
// it prints) and the letters in the painter's coordinates (ticket pixels).
void drawCode(QPainter &p, const QString &code, const QSize &ticket);

// Draws one ticket into target (device coordinates of p): the template
// scaled into it, the lines as text over it at the device's resolution.
void drawTicket(QPainter &p, const QRectF &target, const QImage &ticketTemplate,
                const QVector<TicketLine> &lines);

} // namespace ticketdraw
