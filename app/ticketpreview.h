#pragma once

#include <QImage>
#include <QObject>

class QLabel;

// Keeps the last ticket and shows it scaled into its label whenever the label
// changes its size, so the whole ticket stays visible and undistorted however
// the window is resized.
class TicketPreview : public QObject
{
public:
    explicit TicketPreview(QLabel *label);

    void show(const QImage &ticket);
    void clear();
    const QImage &ticket() const { return m_ticket; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rescale();

    QLabel *m_label;
    QImage m_ticket;
};
