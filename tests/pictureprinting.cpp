/*
 * Prints ready ticket pictures, either one alone through a PrintJob or a batch through
 * ticketprint::printSheets. For a batch, printSheets calls back first to paint an entry's picture
 * into a shared image, then to draw that image at its cell on the page.
 */
#include "pictureprinting.h"

#include "printjob.h"
#include "ticketprinter.h"

namespace ticketprint {

void drawPicture(QPainter &p, int positionOnPage, const QImage &ticket)
{
    // Saving and restoring keeps the smoothing hint from reaching later drawing on the same
    // painter.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(cellRect(positionOnPage, ticket.size()), ticket, QRectF(ticket.rect()));
    p.restore();
}

} // namespace ticketprint

bool printOneTicket(QPagedPaintDevice *printer, const QImage &ticket, QString *error)
{
    if (ticket.isNull()) {
        if (error)
            *error = QStringLiteral("Keine Eintrittskarte vorhanden.");
        return false;
    }
    PrintJob job(printer, error);
    if (!job.begin())
        return false;
    ticketprint::drawPicture(job.painter(), 0, ticket);
    return job.finish();
}

bool printTicketBatch(QPagedPaintDevice *printer, const QVector<int> &nrs,
                      const std::function<bool(int nr, QImage *ticket, QString *error)> &paintTicket,
                      const std::function<bool(int done, int total)> &progress, QString *error,
                      const std::function<void()> &abortJob)
{
    // Filled by the paint callback and read by the draw callback, so both see the same entry's
    // picture.
    QImage ticket;
    return ticketprint::printSheets(
        printer, nrs,
        [&](int nr, QString *paintError) {
            // Cleared first, so an entry never starts from the previous one's picture.
            ticket = QImage();
            // An empty paintTicket counts as a failed paint.
            return paintTicket && paintTicket(nr, &ticket, paintError);
        },
        [&](QPainter &p, int onPage) { ticketprint::drawPicture(p, onPage, ticket); }, progress, error,
        abortJob);
}
