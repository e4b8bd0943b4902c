/*
 * Prints the evening's lists: the account, the seat plan, the door list and the reseat list. Each
 * one first gets a printer through askPrinter, builds its data from the document and the current
 * titles, and prints. Then it either emits a status text with the page count and destination, or
 * hands the error to giveUp. The printer and the titles are fetched through the stored callbacks
 * each time, so every printout uses their values at that moment.
 */
#include "listprintjob.h"

#include "batchprogress.h"
#include "collation.h"
#include "doorlist.h"
#include "eveningaccount.h"
#include "fileerrors.h"
#include "planprint.h"
#include "printjob.h"
#include "reseatlist.h"
#include "ticketprintjob.h"
#include "userdialogs.h"

#include <QDate>
#include <QPrinter>
#include <QWidget>

ListPrintJob::ListPrintJob(ConcertDocument &model, UserDialogs &dialogs, Printer printer, Titles titles,
                           QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_dialogs(dialogs)
    , m_printer(std::move(printer))
    , m_titles(std::move(titles))
    , m_window(window)
{
}

QPrinter *ListPrintJob::askPrinter()
{
    // One copy unless the operator asks for more: a choice of copies made
    // for an earlier printout does not carry over unseen.
    QPrinter *p = m_printer();
    p->setCollateCopies(true);
    p->setCopyCount(1);
    // Either a cancelled print dialog or a "Nein" to replacing the print file ends here with the
    // not-printed status and a null printer.
    if (m_dialogs.print(m_window, p) && confirmReplacingPrintFile(p, m_dialogs, m_window))
        return p;
    emit statusMessage(TicketPrintJob::notPrinted());
    return nullptr;
}

void ListPrintJob::giveUp(QPrinter *, const QString &error)
{
    // A cancelled or failed printout into a file left the old file as it
    // was. A printer stuck in its job is replaced the next time it is asked for.
    if (!error.isEmpty())
        m_dialogs.error(m_window, fileerrors::withFullStop(error));
    emit statusMessage(TicketPrintJob::notPrinted());
}

bool ListPrintJob::printAccount()
{
    QPrinter *p = askPrinter();
    if (!p)
        return false;
    const EveningAccount account =
        eveningaccount::compute(m_model.seats(), m_model.doorSales(), m_model.state().admitted);
    const QPair<QString, QString> titles = m_titles();
    QString error;
    {
        PrintJob job(p, &error, [p] { p->abort(); });
        if (job.beginOnA4Sheet()) {
            // Logical DPI over 25.4 gives dots per millimetre. At 600 dpi that is about 23.62, so
            // the A4 area is about 4961 × 7016 dots.
            const double dotsPerMm = p->logicalDpiY() / 25.4;
            eveningaccount::paint(job.painter(), QRectF(0, 0, 210 * dotsPerMm, 297 * dotsPerMm), account,
                                  titles.first, titles.second, QDate::currentDate());
            job.finish();
        }
    }
    if (!error.isEmpty()) {
        giveUp(p, error);
        return false;
    }
    // The status names the pages of the job just sent and where it went: a printer or a file.
    emit statusMessage(PrintJob::sentText(PrintJob::pagesOfLastJob(), QStringLiteral("Abrechnung"),
                                          PrintJob::destinationOf(p)));
    return true;
}

bool ListPrintJob::printSeatPlan()
{
    QPrinter *p = askPrinter();
    if (!p)
        return false;
    PlanPrintData data;
    data.seats = m_model.seats();
    data.visitors = m_model.visitors();
    const QPair<QString, QString> titles = m_titles();
    data.title1 = titles.first;
    data.title2 = titles.second;
    data.price1 = m_model.categoryPrice(1);
    data.price2 = m_model.categoryPrice(2);
    data.price3 = m_model.categoryPrice(3);
    QString error;
    // The leading :: calls the free function, not this member of the same name.
    if (!::printSeatPlan(p, data, &error)) {
        giveUp(p, error);
        return false;
    }
    emit statusMessage(PrintJob::sentText(PrintJob::pagesOfLastJob(), QStringLiteral("Sitzplan"),
                                          PrintJob::destinationOf(p)));
    return true;
}

bool ListPrintJob::printDoorList()
{
    QPrinter *p = askPrinter();
    if (!p)
        return false;
    // The rows come from the visitors, the seats and the admitted state, using the user's
    // collator.
    const QVector<DoorListRow> rows = doorListRows(m_model.visitors(), m_model.seats(), userCollator(), m_model.state().admitted);
    const QPair<QString, QString> titles = m_titles();
    // Shows one step per visitor row. The callback returns the result of progress.step to
    // printDoorList at each step.
    BatchProgress progress(m_window, QStringLiteral("Einlassliste"), QStringLiteral("Besucher %1 von %2"),
                           int(rows.size()));
    QString error;
    const bool ok = ::printDoorList(
        p, rows, titles.first, titles.second, [&progress](int done, int total) { return progress.step(done, total); },
        &error, [p] { p->abort(); });
    // On success, the status line reports the pages sent and where they went; on failure, giveUp
    // reports it, with an error dialog only when error is not empty.
    if (ok)
        emit statusMessage(PrintJob::sentText(PrintJob::pagesOfLastJob(), QStringLiteral("Einlassliste"),
                                              PrintJob::destinationOf(p)));
    else
        giveUp(p, error);
    return ok;
}

bool ListPrintJob::printReseatList(const reseat::Proposal &proposal)
{
    // The rows are taken before the dialog: the old seats name where each
    // visitor sat.
    const QVector<ReseatListRow> rows = reseatListRows(m_model.visitors(), m_model.seats(), proposal, userCollator());
    // The printer is asked for only after the rows exist, so a cancelled dialog discards the rows
    // but changes nothing.
    QPrinter *p = askPrinter();
    if (!p)
        return false;
    const QPair<QString, QString> titles = m_titles();
    QString error;
    // The list is headed by the variant being left and the one being taken.
    if (!::printReseatList(p, rows, proposal.fromVariant, proposal.toVariant, titles.first, titles.second, &error,
                           [p] { p->abort(); })) {
        giveUp(p, error);
        return false;
    }
    emit statusMessage(PrintJob::sentText(PrintJob::pagesOfLastJob(), QStringLiteral("Umsetzungsliste"),
                                          PrintJob::destinationOf(p)));
    return true;
}
