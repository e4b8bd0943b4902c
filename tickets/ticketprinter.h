#pragma once

#include "tplatz.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QString>
#include <QVector>

#include <functional>

// Printing of tickets as pictures. The device must already be set to 600 dots
// per inch: every size and position here is in dots of that resolution.
namespace ticketprint {

constexpr double Scale = 1.333;          // printer dots per ticket pixel
constexpr float DotsPerMm = 23.622047f;  // 600 / 25.4
constexpr int TicketsPerPage = 12;

// Top-left corner in dots of the ticket at position 0..11 on its sheet: two
// columns of six, the left column first.
QPointF cellOrigin(int positionOnPage);

} // namespace ticketprint

// Prints the ticket alone, at the top-left corner of one page.
bool PrintOneCard(QPagedPaintDevice *printer, const QImage &ticket, QString *error);

// Prints one ticket per entry of nrs, twelve to a sheet. paintTicket paints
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
