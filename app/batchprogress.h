#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// The progress of a long printout: a window-modal dialog with "Abbrechen"
// that shows itself only when the job runs for more than half a second, so
// short lists print without a flash of it. The window keeps repainting
// while the job runs.
class BatchProgress
{
public:
    // label holds %1 (done) and %2 (total), e.g. "Karte %1 von %2".
    BatchProgress(QWidget *window, const QString &title, const QString &label, int total);
    ~BatchProgress();

    // Shows done of total and lets the window breathe; false once the
    // operator has cancelled.
    bool step(int done, int total);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_label;
};
