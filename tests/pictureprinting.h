#pragma once

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <QVector>

#include <functional>

// Tickets printed as ready pictures, the way the preview paints them: what
// the tests compare the drawn tickets with, and the benchmark's floor.

namespace ticketprint {
// Draws a ready ticket picture at its place on the page.
void drawPicture(QPainter &p, int positionOnPage, const QImage &ticket);
} // namespace ticketprint

// Prints the ticket picture alone, at the top-left corner of one page.
bool printOneTicket(QPagedPaintDevice *printer, const QImage &ticket, QString *error);

// Prints one ticket picture per entry of nrs, twelve to a sheet, by the
// rules of ticketprint::printSheets; paintTicket paints an entry's picture.
bool printTicketBatch(QPagedPaintDevice *printer, const QVector<int> &nrs,
                      const std::function<bool(int nr, QImage *ticket, QString *error)> &paintTicket,
                      const std::function<bool(int done, int total)> &progress, QString *error,
                      const std::function<void()> &abortJob = {});
