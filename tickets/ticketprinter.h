#pragma once

#include "ticketlayout.h"
#include "seat.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <QVector>

#include <functional>

class TicketTemplate;

// Printing of tickets. The device must already be set to 600 dots per inch:
// every size and position here is in dots of that resolution. A ticket is
// drawn straight onto the page (the template picture under its lines as
// text); printing ready ticket pictures is kept for the window until it has
// moved over, and as the benchmark's floor.
namespace ticketprint {

constexpr double Scale = 1.333;          // printer dots per ticket pixel
constexpr float DotsPerMm = 23.622047f;  // 600 / 25.4
constexpr int TicketsPerPage = 12;

// Top-left corner in dots of the ticket at position 0..11 on its sheet: two
// columns of six, the left column first.
QPointF cellOrigin(int positionOnPage);

// Where a ticket of the given size in pixels lies on the page, in dots.
QRectF cellRect(int positionOnPage, const QSize &ticketSize);

// Draws the ticket at its place on the page: the template picture, scaled
// as a ticket picture would be, and the lines as text over it. Drawing every
// ticket of a job with the same QImage object lets a PDF hold it once.
void drawTicket(QPainter &p, int positionOnPage, const QImage &ticketTemplate,
                const QVector<TicketLine> &lines);

// Draws a ready ticket picture at its place on the page.
void drawPicture(QPainter &p, int positionOnPage, const QImage &ticket);

} // namespace ticketprint

// Prints the ticket with these lines alone, at the top-left corner of one
// page, drawn over the template. A template that cannot be read is
// reported with its message before any page is begun.
bool printTicket(QPagedPaintDevice *printer, TicketTemplate &ticketTemplate, const QVector<TicketLine> &lines,
                 QString *error);

// Prints one ticket per entry of nrs, twelve to a sheet, each drawn over the
// template. ticketLines gives the lines of an entry (ticketLayout); a
// failure there ends the job and returns false with its message. The
// template is read once before the job begins; should that fail, nothing is
// begun and its message returned. progress and abortJob as for
// printTicketBatch.
bool printTicketSheets(QPagedPaintDevice *printer, TicketTemplate &ticketTemplate, const QVector<int> &nrs,
                       const std::function<bool(int nr, QVector<TicketLine> *lines, QString *error)> &ticketLines,
                       const std::function<bool(int done, int total)> &progress, QString *error,
                       const std::function<void()> &abortJob = {});

// Prints the ticket picture alone, at the top-left corner of one page.
bool printOneTicket(QPagedPaintDevice *printer, const QImage &ticket, QString *error);

// Prints one ticket picture per entry of nrs, twelve to a sheet. paintTicket paints
// the ticket for an entry; a failure there ends the job and returns false
// with its message. progress (may be empty) is told after each ticket and
// returns false to cancel; the function then returns false with an empty
// error. abortJob (may be empty) is called before the device is closed on a
// failure or cancel, so that a printer can drop the job (QPrinter::abort).
bool printTicketBatch(QPagedPaintDevice *printer, const QVector<int> &nrs,
                      const std::function<bool(int nr, QImage *ticket, QString *error)> &paintTicket,
                      const std::function<bool(int done, int total)> &progress, QString *error,
                      const std::function<void()> &abortJob = {});

// Seats that get a remainder ticket: free and offered by the current
// seating variant, in seat order.
QVector<int> remainderSeatIndices(const SeatTable &seats);
