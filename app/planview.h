#pragma once

#include <QImage>
#include <QWidget>

// Shows the seat plan bitmap scaled uniformly to fit and centred, and reports
// mouse presses and moves in its own coordinates.
class PlanView : public QWidget
{
    Q_OBJECT
public:
    explicit PlanView(QWidget *parent = nullptr);

    void setImage(const QImage *image); // not owned; repainted on update()

signals:
    void mousePressed(Qt::MouseButton button, const QPointF &pos);
    void mouseMoved(const QPointF &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    const QImage *m_image = nullptr;
};
