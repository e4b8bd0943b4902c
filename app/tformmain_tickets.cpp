// Painting the admission tickets, their preview, and printing them.
#include "tformmain.h"

#include "collation.h"
#include "sorting.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "wholenumberbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>

QPrinter *TFormMain::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

bool TFormMain::PaintEintrittskarte(int Nr)
{
    if (!m_ticketTemplate)
        m_ticketTemplate = std::make_unique<TicketTemplate>(QStringLiteral("EKarteLeer.jpg"));
    QImage ticket;
    QString error;
    if (!::PaintEintrittskarte(*m_ticketTemplate, EditTitel1->text(), EditTitel2->text(), m_state.Persons,
                               m_state.Seats, Nr, &ticket, &error)) {
        showError(error); // the previous ticket stays
        return false;
    }
    m_state.TicketBitmap = ticket;
    // The preview control keeps the picture, scaled to its area, so it
    // survives repaints.
    ImageEK->setPixmap(QPixmap::fromImage(
        ticket.scaled(ImageEK->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return true;
}

bool TFormMain::PrintOneCard()
{
    QPrinter *p = printer();
    p->setResolution(600);
    QString error;
    if (!::PrintOneCard(p, m_state.TicketBitmap, &error)) {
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

bool TFormMain::DruckEintrittskarten()
{
    QVector<int> nrs;
    for (int i = 1; i < m_state.Persons.size(); ++i)
        nrs.append(i);
    const auto paint = [this](int nr, QImage *ticket, QString *error) {
        QImage picture;
        if (!m_ticketTemplate)
            m_ticketTemplate = std::make_unique<TicketTemplate>(QStringLiteral("EKarteLeer.jpg"));
        if (!::PaintEintrittskarte(*m_ticketTemplate, EditTitel1->text(), EditTitel2->text(), m_state.Persons,
                                   m_state.Seats, nr, &picture, error))
            return false;
        // Show the visitor being printed, as the operator would select it.
        m_state.TicketBitmap = picture;
        m_state.CurrentGuest = nr;
        GetPerson();
        *ticket = picture;
        return true;
    };
    QString error;
    if (!runBatch(this, printer(), nrs, paint, &error)) {
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    return true;
}

bool TFormMain::DruckRestKarten()
{
    QVector<int> nrs;
    for (int seat : remainderSeatIndices(m_state.Seats))
        nrs.append(-seat);
    const auto paint = [this](int nr, QImage *ticket, QString *error) {
        if (!m_ticketTemplate)
            m_ticketTemplate = std::make_unique<TicketTemplate>(QStringLiteral("EKarteLeer.jpg"));
        if (!::PaintEintrittskarte(*m_ticketTemplate, EditTitel1->text(), EditTitel2->text(), m_state.Persons,
                                   m_state.Seats, nr, ticket, error))
            return false;
        m_state.TicketBitmap = *ticket;
        return true;
    };
    QString error;
    if (!runBatch(this, printer(), nrs, paint, &error)) {
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    return true;
}

void TFormMain::Button6Click()
{
    QPrinter *p = printer();
    p->setCollateCopies(true);
    p->setCopyCount(1);
    if (!m_dialogs->print(this, p))
        return;
    // Tickets come out in name order; afterwards the list is back in number
    // order and the visitor who was current before is current again.
    int follow = m_state.CurrentGuest;
    ::SortPersonName(m_state.Persons, userCollator(), &follow);
    DruckEintrittskarten();
    ::SortPersonID(m_state.Persons, &follow);
    if (isVisitorIndex(follow)) {
        m_state.CurrentGuest = follow;
        const int before = SpinBox1->value();
        SpinBox1->setValue(follow);
        if (SpinBox1->value() == before)
            SpinBox1Change();
    } else {
        GetPerson(); // the fields show the visitor at CurrentGuest
    }
}

void TFormMain::Button4Click()
{
    QPrinter *p = printer();
    p->setCollateCopies(true);
    p->setCopyCount(1);
    if (!m_dialogs->print(this, p))
        return;
    DruckRestKarten();
}
