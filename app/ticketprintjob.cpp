#include "ticketprintjob.h"

#include "batchprogress.h"
#include "collation.h"
#include "fileerrors.h"
#include "printjob.h"
#include "printerprovider.h"
#include "programdata.h"
#include "sorting.h"
#include "ticketlayout.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "ticketseatcheck.h"
#include "halllayout.h"
#include "userdialogs.h"

#include <QFileInfo>
#include <QPrinter>
#include <QWidget>

namespace {

// A printer whose job could not begin (no printer, an output file that
// cannot be created) stays marked active and refuses every new setting, so
// the next choice in the print dialog would be ignored and printing would
// fail for the rest of the run. Such a printer is replaced by a fresh one
// with the same destination.
void renewStuckPrinter(std::unique_ptr<QPrinter> &printer, PrinterProvider &printers)
{
    if (!printer || printer->printerState() != QPrinter::Active)
        return;
    std::unique_ptr<QPrinter> fresh = printers.newPrinter();
    if (printer->outputFormat() == QPrinter::NativeFormat && !printer->printerName().isEmpty()) {
        fresh->setPrinterName(printer->printerName());
    } else {
        fresh->setOutputFormat(QPrinter::PdfFormat);
        fresh->setOutputFileName(printer->outputFileName());
    }
    fresh->setPageLayout(printer->pageLayout());
    printer = std::move(fresh);
}

// The template is looked for before each use (see currentTicketTemplate);
// the picture stays cached while the file found is the same.
void useCurrentTemplate(std::unique_ptr<TicketTemplate> &ticketTemplate)
{
    if (!ticketTemplate)
        ticketTemplate = std::make_unique<TicketTemplate>(currentTicketTemplate());
    else
        ticketTemplate->setPath(currentTicketTemplate());
}

QString ticketsText(int count)
{
    return count == 1 ? QStringLiteral("mit 1 Karte") : QStringLiteral("mit %1 Karten").arg(count);
}

} // namespace

bool confirmReplacingPrintFile(QPrinter *printer, UserDialogs &dialogs, QWidget *window)
{
    if (printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty()
        || !QFileInfo::exists(printer->outputFileName()))
        return true;
    return dialogs.confirm(window, QStringLiteral("Die Datei „%1“ gibt es schon. Ersetzen?")
                                       .arg(QFileInfo(printer->outputFileName()).fileName()));
}

TicketPrintJob::TicketPrintJob(ConcertDocument &model, UserDialogs &dialogs, PrinterProvider &printers, Titles titles,
                               QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_dialogs(dialogs)
    , m_printers(printers)
    , m_titles(std::move(titles))
    , m_window(window)
{
}

TicketPrintJob::~TicketPrintJob() = default;

QPrinter *TicketPrintJob::printer()
{
    renewStuckPrinter(m_printer, m_printers);
    if (!m_printer)
        m_printer = m_printers.newPrinter();
    return m_printer.get();
}

void TicketPrintJob::showError(const QString &message)
{
    m_dialogs.error(m_window, fileerrors::withFullStop(message));
}

bool TicketPrintJob::paintTicket(int nr, QImage *ticket, QString *error)
{
    useCurrentTemplate(m_template);
    // The preview shows the first of the entry's tickets, with its code.
    return paintTicketLines(*m_template, ticketsOf(nr).value(0), ticket, error);
}

QVector<QVector<TicketLine>> TicketPrintJob::ticketsOf(int nr) const
{
    const QPair<QString, QString> titles = m_titles();
    return ticketLayouts(titles.first, titles.second, m_model.visitors(), m_model.seats(), nr,
                         m_model.ticketCode(nr));
}

bool TicketPrintJob::printCurrentTicket()
{
    return printVisitorTicket(m_model.currentIndex());
}

bool TicketPrintJob::printVisitorTicket(int index)
{
    // Printed tickets carry the concert's code; made first, so that what is
    // made safe before printing holds it.
    m_model.ensureConcertId();
    emit aboutToPrint();
    if (!m_model.isVisitorIndex(index)) {
        emit statusMessage(QStringLiteral("Kein Besucher ausgewählt."));
        return false;
    }
    if (refuseUnofferedSeats({index}))
        return false;
    useCurrentTemplate(m_template);
    QPrinter *p = printer();
    // The printer keeps the file of the last printout: it is not replaced unasked.
    if (!confirmReplacingPrintFile(p, m_dialogs, m_window)) {
        emit statusMessage(notPrinted());
        return false;
    }
    p->setResolution(600);
    QString error;
    // A visitor with more seats than one ticket lists gets all its tickets.
    const QVector<QVector<TicketLine>> tickets = ticketsOf(index);
    QVector<int> parts;
    for (int i = 0; i < tickets.size(); ++i)
        parts.append(i);
    const bool ok = tickets.size() == 1
        ? printTicket(p, *m_template, tickets.first(), &error)
        : printTicketSheets(
              p, *m_template, parts,
              [&tickets](int part, QVector<TicketLine> *lines, QString *) {
                  *lines = tickets.at(part);
                  return true;
              },
              {}, &error, [p] { p->abort(); });
    if (!ok) {
        renewStuckPrinter(m_printer, m_printers);
        showError(error);
        emit statusMessage(notPrinted());
        return false;
    }
    emit statusMessage(PrintJob::sentText(PrintJob::pagesOfLastJob(), ticketsText(int(tickets.size())),
                                          PrintJob::destinationOf(p)));
    return true;
}

QString TicketPrintJob::notPrinted()
{
    return QStringLiteral("Nichts gedruckt.");
}

bool TicketPrintJob::askBatchPrinter()
{
    m_model.ensureConcertId(); // as for a single ticket
    emit aboutToPrint();
    // A batch is printed once, in collated order, unless the operator
    // chooses otherwise in the dialog.
    QPrinter *p = printer();
    p->setCollateCopies(true);
    p->setCopyCount(1);
    if (m_dialogs.print(m_window, p) && confirmReplacingPrintFile(p, m_dialogs, m_window))
        return true;
    emit statusMessage(notPrinted());
    return false;
}

bool TicketPrintJob::printBatch(const QVector<int> &entries, bool showVisitors)
{
    QPrinter *p = printer();
    p->setResolution(600);
    // Every ticket of every entry, in order: a visitor with many seats has
    // several. The batch counts tickets.
    QVector<int> owners;
    QVector<int> parts;
    for (int nr : entries) {
        const qsizetype count = ticketsOf(nr).size();
        for (int part = 0; part < count; ++part) {
            owners.append(nr);
            parts.append(part);
        }
    }
    QVector<int> nrs;
    for (int i = 0; i < owners.size(); ++i)
        nrs.append(i);
    BatchProgress progress(m_window, QStringLiteral("Kartendruck"), QStringLiteral("Karte %1 von %2"),
                           int(nrs.size()));
    const auto onProgress = [&](int done, int total) { return progress.step(done, total); };
    const auto lines = [&, showVisitors](int i, QVector<TicketLine> *out, QString *) {
        const int nr = owners.at(i);
        *out = ticketsOf(nr).value(parts.at(i));
        // Show the visitor being printed, as the operator would select it.
        if (showVisitors && parts.at(i) == 0)
            emit printingVisitor(nr);
        return true;
    };
    useCurrentTemplate(m_template);
    QString error;
    const bool ok = printTicketSheets(p, *m_template, nrs, lines, onProgress, &error, [p] { p->abort(); });
    if (ok) {
        emit statusMessage(PrintJob::sentText(PrintJob::pagesOfLastJob(), ticketsText(int(nrs.size())),
                                              PrintJob::destinationOf(p)));
    } else {
        // A cancelled or failed batch into a file left the old file as it was.
        renewStuckPrinter(m_printer, m_printers);
        if (!error.isEmpty())
            showError(error);
        emit statusMessage(notPrinted());
    }
    emit batchEnded();
    return ok;
}

bool TicketPrintJob::printVisitorTickets()
{
    const QVector<int> nrs = ticketOrder(m_model.visitors(), userCollator());
    if (refuseUnofferedSeats(nrs) || !askBatchPrinter())
        return false;
    return printBatch(nrs, true);
}

bool TicketPrintJob::printRemainderTickets()
{
    QVector<int> nrs;
    for (int seat : remainderSeatIndices(m_model.seats()))
        nrs.append(-seat);
    if (refuseUnofferedSeats(nrs) || !askBatchPrinter())
        return false;
    return printBatch(nrs, false);
}

bool TicketPrintJob::refuseUnofferedSeats(const QVector<int> &nrs)
{
    const QVector<UnofferedTicketSeat> unoffered = unofferedTicketSeats(m_model.visitors(), m_model.seats(), nrs);
    if (unoffered.isEmpty())
        return false;
    // A long list is cut short: the box must fit on the screen.
    constexpr int shown = 8;
    QStringList names;
    for (int i = 0; i < unoffered.size() && i < shown; ++i)
        names << QStringLiteral("%1 (%2)").arg(unoffered[i].name, unoffered[i].seatName);
    if (unoffered.size() > shown)
        names << QStringLiteral("… und %1 weitere").arg(unoffered.size() - shown);
    showError(QStringLiteral("Keine Karten gedruckt: diese Plätze gibt es in „%1“ nicht: %2.")
                  .arg(hall::variantName(m_model.variant()), names.join(QStringLiteral(", "))));
    emit statusMessage(notPrinted());
    return true;
}
