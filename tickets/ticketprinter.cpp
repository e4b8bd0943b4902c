#include "ticketprinter.h"

#include <QPainter>

namespace {

QString noPrinter() { return QStringLiteral("Kein Drucker verfügbar."); }
QString printFailed() { return QStringLiteral("Drucken fehlgeschlagen."); }

QRectF ticketRect(const QPointF &origin, const QImage &ticket)
{
    return QRectF(origin, QSizeF(ticket.width() * ticketprint::Scale,
                                 ticket.height() * ticketprint::Scale));
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

namespace ticketprint {

QPointF cellOrigin(int positionOnPage)
{
    const float xMm = positionOnPage < 6 ? 0.0f : 100.0f;
    const float yMm = 46.0f * float(positionOnPage % 6);
    const float x = float(double(xMm) * double(DotsPerMm));
    const float y = float(double(yMm) * double(DotsPerMm));
    return QPointF(x, y);
}

} // namespace ticketprint

bool PrintOneCard(QPagedPaintDevice *printer, const QImage &ticket, QString *error)
{
    if (ticket.isNull()) {
        setError(error, QStringLiteral("Keine Eintrittskarte vorhanden."));
        return false;
    }
    QPainter p;
    if (!printer || !p.begin(printer)) {
        setError(error, noPrinter());
        return false;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(ticketRect(QPointF(0, 0), ticket), ticket, QRectF(ticket.rect()));
    if (!p.end()) {
        setError(error, printFailed());
        return false;
    }
    return true;
}

bool printTicketBatch(QPagedPaintDevice *printer, const QVector<int> &nrs,
                      const std::function<bool(int nr, QImage *ticket, QString *error)> &paintTicket,
                      const std::function<bool(int done, int total)> &progress, QString *error,
                      const std::function<void()> &abortJob)
{
    QPainter p;
    if (!printer || !p.begin(printer)) {
        setError(error, noPrinter());
        return false;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    auto giveUp = [&](const QString &message) {
        if (abortJob)
            abortJob();
        p.end();
        setError(error, message);
        return false;
    };

    const int total = nrs.size();
    int onPage = 0;
    for (int i = 0; i < total; ++i) {
        QImage ticket;
        QString paintError;
        if (!paintTicket || !paintTicket(nrs.at(i), &ticket, &paintError))
            return giveUp(paintError);

        // A new sheet only when a ticket is there to go on it, so no empty
        // sheet is fed after a full one.
        if (onPage == ticketprint::TicketsPerPage) {
            if (!printer->newPage())
                return giveUp(printFailed());
            onPage = 0;
        }
        p.drawImage(ticketRect(ticketprint::cellOrigin(onPage), ticket), ticket,
                    QRectF(ticket.rect()));
        ++onPage;

        if (progress && !progress(i + 1, total))
            return giveUp(QString());
    }

    if (!p.end()) {
        setError(error, printFailed());
        return false;
    }
    return true;
}

QVector<int> remainderSeatIndices(const SeatTable &seats)
{
    QVector<int> result;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).GastNr == 0 && seats.at(i).PlatzNr > 0)
            result.append(i);
    }
    return result;
}
