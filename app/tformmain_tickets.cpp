// Painting the admission tickets, their preview, and printing them.
#include "tformmain.h"

#include "collation.h"
#include "sorting.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "wholenumberbox.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>

namespace {

// Keeps the last ticket and shows it scaled into the preview control
// whenever the control changes its size, so the whole ticket stays visible
// and undistorted however the window is resized.
class TicketPreview : public QObject
{
public:
    explicit TicketPreview(QLabel *label)
        : QObject(label)
        , m_label(label)
    {
        label->installEventFilter(this);
    }

    static TicketPreview *of(QLabel *label)
    {
        if (auto *preview = label->findChild<TicketPreview *>(QString(), Qt::FindDirectChildrenOnly))
            return preview;
        return new TicketPreview(label);
    }

    void show(const QImage &ticket)
    {
        m_ticket = ticket;
        rescale();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Resize) {
            // A preview cleared meanwhile (no visitor left) stays empty.
            if (m_label->pixmap().isNull())
                m_ticket = QImage();
            rescale();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void rescale()
    {
        if (m_ticket.isNull() || m_label->width() <= 0 || m_label->height() <= 0)
            return;
        m_label->setPixmap(QPixmap::fromImage(
            m_ticket.scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    QLabel *m_label;
    QImage m_ticket;
};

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

} // namespace

QPrinter *TFormMain::printer()
{
    renewStuckPrinter(m_printer, *m_printers);
    if (!m_printer)
        m_printer = m_printers->newPrinter();
    return m_printer.get();
}

bool TFormMain::paintTicket(int Nr, QImage *ticket, QString *error)
{
    if (!m_ticketTemplate)
        m_ticketTemplate = std::make_unique<TicketTemplate>(QStringLiteral("EKarteLeer.jpg"));
    return ::PaintEintrittskarte(*m_ticketTemplate, EditTitel1->text(), EditTitel2->text(), m_state.Persons,
                                 m_state.Seats, Nr, ticket, error);
}

bool TFormMain::PaintEintrittskarte(int Nr)
{
    QImage ticket;
    QString error;
    if (!paintTicket(Nr, &ticket, &error)) {
        showError(error); // the previous ticket stays
        return false;
    }
    m_state.TicketBitmap = ticket;
    // The preview control keeps the picture, so it survives repaints.
    TicketPreview::of(ImageEK)->show(ticket);
    return true;
}

bool TFormMain::PrintOneCard()
{
    QPrinter *p = printer();
    p->setResolution(600);
    QString error;
    if (!::PrintOneCard(p, m_state.TicketBitmap, &error)) {
        renewStuckPrinter(m_printer, *m_printers);
        showError(error);
        return false;
    }
    return true;
}

void TFormMain::Button2Click()
{
    if (!isVisitorIndex(m_state.CurrentGuest)) {
        LabelStatus->setText(QStringLiteral("Kein Besucher ausgewählt."));
        return;
    }
    if (PaintEintrittskarte(m_state.CurrentGuest))
        PrintOneCard();
}

namespace {

bool runBatch(TFormMain *window, QPrinter *printer, const QVector<int> &nrs,
              const std::function<bool(int, QImage *, QString *)> &paint, QString *error)
{
    printer->setResolution(600);
    QProgressDialog progress(window);
    progress.setWindowTitle(QStringLiteral("Kartendruck"));
    progress.setCancelButtonText(QStringLiteral("Abbrechen"));
    progress.setRange(0, int(nrs.size()));
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    const auto onProgress = [&](int done, int total) {
        progress.setValue(done);
        progress.setLabelText(QStringLiteral("Karte %1 von %2").arg(done).arg(total));
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    return printTicketBatch(printer, nrs, paint, onProgress, error, [printer] { printer->abort(); });
}

} // namespace

bool TFormMain::printBatch(const QVector<int> &nrs, bool showVisitors)
{
    const auto paint = [this, showVisitors](int nr, QImage *ticket, QString *error) {
        if (!paintTicket(nr, ticket, error))
            return false;
        m_state.TicketBitmap = *ticket;
        if (showVisitors) {
            // Show the visitor being printed, as the operator would select it.
            m_state.CurrentGuest = nr;
            GetPerson();
        }
        return true;
    };
    QString error;
    if (!runBatch(this, printer(), nrs, paint, &error)) {
        // Qt cannot drop a PDF job it has begun; a cancelled or failed batch
        // into a file leaves no half-printed file behind.
        if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
            QFile::remove(m_printer->outputFileName());
        renewStuckPrinter(m_printer, *m_printers);
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    return true;
}

bool TFormMain::DruckEintrittskarten()
{
    QVector<int> nrs;
    for (int i = 1; i < m_state.Persons.size(); ++i)
        nrs.append(i);
    return printBatch(nrs, true);
}

bool TFormMain::DruckRestKarten()
{
    QVector<int> nrs;
    for (int seat : remainderSeatIndices(m_state.Seats))
        nrs.append(-seat);
    return printBatch(nrs, false);
}

bool TFormMain::askBatchPrinter()
{
    // A batch is printed once, in collated order, unless the operator
    // chooses otherwise in the dialog.
    QPrinter *p = printer();
    p->setCollateCopies(true);
    p->setCopyCount(1);
    return m_dialogs->print(this, p);
}

void TFormMain::Button6Click()
{
    if (!askBatchPrinter())
        return;
    // Tickets come out in name order; afterwards the list is back in number
    // order and the visitor who was current before is current again.
    int follow = m_state.CurrentGuest;
    ::SortPersonName(m_state.Persons, userCollator(), &follow);
    DruckEintrittskarten();
    ::SortPersonID(m_state.Persons, &follow);
    if (isVisitorIndex(follow)) {
        selectVisitor(follow);
    } else {
        GetPerson(); // the fields show the visitor at CurrentGuest
    }
}

void TFormMain::Button4Click()
{
    if (!askBatchPrinter())
        return;
    DruckRestKarten();
}
