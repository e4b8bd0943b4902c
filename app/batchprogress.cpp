/*
 * Wraps a window-modal QProgressDialog, and the caller reports each item through step and stops
 * once it returns false.
 */
#include "batchprogress.h"

#include <QApplication>
#include <QProgressDialog>

BatchProgress::BatchProgress(QWidget *window, const QString &title, const QString &label, int total)
    : m_dialog(std::make_unique<QProgressDialog>(window))
    , m_label(label)
{
    m_dialog->setWindowTitle(title);
    m_dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    m_dialog->setRange(0, total);
    m_dialog->setMinimumDuration(500);
    m_dialog->setWindowModality(Qt::WindowModal);
}

BatchProgress::~BatchProgress() = default;

bool BatchProgress::step(int done, int total)
{
    // The total may change while the job runs, so the range follows it.
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    // With the label "Karte %1 von %2", step(3, 10) shows "Karte 3 von 10".
    m_dialog->setLabelText(m_label.arg(done).arg(total));
    // Processing events here is what delivers a click on "Abbrechen".
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}
