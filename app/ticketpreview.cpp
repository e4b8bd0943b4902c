/*
 * Keeps the last ticket picture and draws it into its label, scaled with its aspect ratio kept, on
 * each show() and each resize of the label; clear() drops both the picture and the label's pixmap,
 * so later resizes draw nothing.
 */
#include "ticketpreview.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

TicketPreview::TicketPreview(QLabel *label)
    : QObject(label)
    , m_label(label)
{
    label->installEventFilter(this);
}

void TicketPreview::show(const QImage &ticket)
{
    m_ticket = ticket;
    rescale();
}

void TicketPreview::clear()
{
    m_ticket = QImage();
    m_label->clear();
}

bool TicketPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        rescale();
    return QObject::eventFilter(watched, event);
}

void TicketPreview::rescale()
{
    if (m_ticket.isNull() || m_label->width() <= 0 || m_label->height() <= 0)
        return;
    m_label->setPixmap(
        QPixmap::fromImage(m_ticket.scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
