/*
 * Places tickets on printer pages and runs the print jobs. cellOrigin and cellRect turn a position
 * on the sheet into a rectangle in printer dots, and drawTicket passes that rectangle to
 * ticketdraw::drawTicket. printSheets drives a PrintJob: begin, then for each entry prepare, a
 * page break when needed, draw and progress, and at the end finish, or giveUp when something fails
 * or is cancelled. printTicketSheets ties its two lambdas to one shared picture and one lines
 * vector: prepare fills the lines that the draw right after it paints.
 */
#include "ticketprinter.h"

#include "ticketdraw.h"
#include "ticketpainter.h"

#include "printjob.h"

namespace {

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

namespace ticketprint {

QPointF cellOrigin(int positionOnPage)
{
    // Positions 0 to 5 fill the left column and 6 to 11 the right one, 100 mm further over; rows
    // are 46 mm apart. Example: position 7 gives 100 mm and 46 mm, which is about 2362.2 and
    // 1086.6 dots.
    const float xMm = positionOnPage < 6 ? 0.0f : 100.0f;
    const float yMm = 46.0f * float(positionOnPage % 6);
    const float x = float(double(xMm) * double(DotsPerMm));
    const float y = float(double(yMm) * double(DotsPerMm));
    return QPointF(x, y);
}

QRectF cellRect(int positionOnPage, const QSize &ticketSize)
{
    // The picture's pixel size times Scale, so a picture 1000 pixels wide covers 1333 dots.
    return QRectF(cellOrigin(positionOnPage),
                  QSizeF(ticketSize.width() * Scale, ticketSize.height() * Scale));
}

void drawTicket(QPainter &p, int positionOnPage, const QImage &ticketTemplate, const QVector<TicketLine> &lines)
{
    ticketdraw::drawTicket(p, cellRect(positionOnPage, ticketTemplate.size()), ticketTemplate, lines);
}

} // namespace ticketprint

namespace ticketprint {

bool printSheets(QPagedPaintDevice *printer, const QVector<int> &nrs,
                 const std::function<bool(int nr, QString *error)> &prepare,
                 const std::function<void(QPainter &p, int onPage)> &draw,
                 const std::function<bool(int done, int total)> &progress, QString *error,
                 const std::function<void()> &abortJob)
{
    PrintJob job(printer, error, abortJob);
    if (!job.begin())
        return false;

    const int total = nrs.size();
    int onPage = 0;
    for (int i = 0; i < total; ++i) {
        QString prepareError;
        if (!prepare(nrs.at(i), &prepareError))
            return job.giveUp(prepareError);

        // A new sheet only when a ticket is there to go on it, so no empty
        // sheet is fed after a full one.
        if (onPage == ticketprint::TicketsPerPage) {
            // With 13 entries the sheet break comes once, just before the thirteenth ticket. With
            // exactly 12 it never comes.
            if (!job.newPage())
                return false;
            onPage = 0;
        }
        draw(job.painter(), onPage);
        ++onPage;

        // Progress counts the tickets already drawn, so the last call reports total of total. A
        // null progress is never called.
        if (progress && !progress(i + 1, total))
            return job.giveUp(QString());
    }
    return job.finish();
}

} // namespace ticketprint

bool printTicket(QPagedPaintDevice *printer, TicketTemplate &ticketTemplate, const QVector<TicketLine> &lines,
                 QString *error)
{
    QImage picture;
    if (!ticketTemplate.load(&picture, error))
        return false;
    PrintJob job(printer, error);
    if (!job.begin())
        return false;
    ticketprint::drawTicket(job.painter(), 0, picture, lines);
    return job.finish();
}

bool printTicketSheets(QPagedPaintDevice *printer, TicketTemplate &ticketTemplate, const QVector<int> &nrs,
                       const std::function<bool(int nr, QVector<TicketLine> *lines, QString *error)> &ticketLines,
                       const std::function<bool(int done, int total)> &progress, QString *error,
                       const std::function<void()> &abortJob)
{
    // One picture object for the whole job, so a PDF holds it once.
    QImage picture;
    if (!ticketTemplate.load(&picture, error))
        return false;
    QVector<TicketLine> lines;
    return ticketprint::printSheets(
        printer, nrs,
        [&](int nr, QString *linesError) {
            // The lines are cleared before each entry, so what ticketLines appends never carries
            // over the previous ticket's lines. An empty ticketLines makes every prepare fail.
            lines.clear();
            return ticketLines && ticketLines(nr, &lines, linesError);
        },
        [&](QPainter &p, int onPage) { ticketprint::drawTicket(p, onPage, picture, lines); }, progress,
        error, abortJob);
}

QVector<int> remainderSeatIndices(const SeatTable &seats)
{
    QVector<int> result;
    for (int i = 1; i < seats.size(); ++i) {
        // Index 0 is skipped. A seat with number 0 is not offered, so it gets no ticket even when
        // it is free.
        if (seats.at(i).visitorId == 0 && seats.at(i).number > 0)
            result.append(i);
    }
    return result;
}
