#pragma once

#include "concertdocument.h"
#include "ticketlayout.h"

#include <QObject>
#include <QVector>

#include <functional>
#include <memory>

class PrinterProvider;
class QPrinter;
class QWidget;
class TicketTemplate;
class UserDialogs;

// Before printing into a PDF file that exists (the print dialog keeps the
// last file): asks whether to replace it; true when there is none or the
// operator agrees.
bool confirmReplacingPrintFile(QPrinter *printer, UserDialogs &dialogs, QWidget *window);

// Painting and printing the admission tickets: the printer of the run, the
// print dialog before a batch, the batch with its progress, and the ticket
// template read from the working folder.
class TicketPrintJob : public QObject
{
    Q_OBJECT
public:
    using Titles = std::function<QPair<QString, QString>()>;

    TicketPrintJob(ConcertDocument &model, UserDialogs &dialogs, PrinterProvider &printers, Titles titles,
                   QWidget *window);
    ~TicketPrintJob() override;

    // The printer the tickets go to; it keeps the print dialog's choices for
    // the rest of the run.
    QPrinter *printer();

    // Ticket nr (a visitor's index, or minus a free seat's index) as a
    // picture; on failure *error says why.
    bool paintTicket(int nr, QImage *ticket, QString *error);

    // "Einzelkarte": the current visitor's ticket, without a dialog.
    bool printCurrentTicket();
    // The tickets of the visitor at index, without a dialog (a sale at the door).
    bool printVisitorTicket(int index);
    // "Kartendruck": every visitor's ticket, in name order.
    bool printVisitorTickets();
    // "Restkartendruck": a ticket for every free seat offered.
    bool printRemainderTickets();

    // The status line when a print command printed nothing (cancelled,
    // failed, or an existing file not to be replaced).
    static QString notPrinted();

signals:
    // After every printout what went where ("14 Seiten mit 168 Karten an
    // „Karten.pdf“ gesendet"), or notPrinted().
    void statusMessage(const QString &text);
    // The batch is printing the ticket of the visitor at this index.
    void printingVisitor(int index);
    // A batch has ended; the window shows the current visitor again.
    void batchEnded();
    // A print command begins: what is not saved yet should be safe first.
    void aboutToPrint();

private:
    bool askBatchPrinter();
    // A ticket never says "Platz 0": true, with an error box naming the
    // visitors and seats, when any of nrs has a seat the seating does not offer.
    bool refuseUnofferedSeats(const QVector<int> &nrs);
    // The tickets of entry nr (ticketLayouts), each with the entry's code.
    QVector<QVector<TicketLine>> ticketsOf(int nr) const;
    bool printBatch(const QVector<int> &nrs, bool showVisitors);
    void showError(const QString &message);

    ConcertDocument &m_model;
    UserDialogs &m_dialogs;
    PrinterProvider &m_printers;
    Titles m_titles;
    QWidget *m_window;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TicketTemplate> m_template;
};
