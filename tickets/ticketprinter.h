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
// text).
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

// The rules of every batch of tickets: one after another in the order
// given, twelve to a sheet, a new sheet only when a ticket is there to go on
// it, progress told after each (returning false cancels: the function then
// returns false with an empty error), and a failure or cancel dropping the
// job (abortJob, may be empty, is called before the device is closed, so
// that a printer can drop the job: QPrinter::abort). prepare gets an entry
// ready and may fail with its message; draw puts it on the page.
bool printSheets(QPagedPaintDevice *printer, const QVector<int> &nrs,
                 const std::function<bool(int nr, QString *error)> &prepare,
                 const std::function<void(QPainter &p, int onPage)> &draw,
                 const std::function<bool(int done, int total)> &progress, QString *error,
                 const std::function<void()> &abortJob = {});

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
// ticketprint::printSheets.
bool printTicketSheets(QPagedPaintDevice *printer, TicketTemplate &ticketTemplate, const QVector<int> &nrs,
                       const std::function<bool(int nr, QVector<TicketLine> *lines, QString *error)> &ticketLines,
                       const std::function<bool(int done, int total)> &progress, QString *error,
                       const std::function<void()> &abortJob = {});

// Seats that get a remainder ticket: free and offered by the current
// seating variant, in seat order.
QVector<int> remainderSeatIndices(const SeatTable &seats);
