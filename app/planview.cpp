/*
 * Draws the plan image it is given, scaled to fit by plangeo::fittedBitmapRect, and passes every
 * press and move straight on as signals in the widget's own coordinates.
 */
#include "planview.h"

#include "seatplanrenderer.h"

#include <QMouseEvent>
#include <QPainter>

PlanView::PlanView(QWidget *parent)
    : QWidget(parent)
{
    // Tracking makes moves arrive even with no button held.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void PlanView::setImage(const QImage *image)
{
    m_image = image;
    update();
}

void PlanView::paintEvent(QPaintEvent *)
{
    if (!m_image)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(plangeo::fittedBitmapRect(QSizeF(size())), *m_image);
}

void PlanView::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(event->button(), event->position());
}

void PlanView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position());
}
