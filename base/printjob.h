#pragma once

#include <QPainter>
#include <QString>

#include <functional>

class QPagedPaintDevice;

// One printout on a print device, with the rules every printout of the
// program shares: a device that cannot begin is "Kein Drucker verfügbar.", a
// page that cannot be added or a job that cannot be finished is "Drucken
// fehlgeschlagen.", and a failure or a cancel drops the job (abortJob, e.g.
// QPrinter::abort) before the painter ends, so a printer prints no half job.
// Every function that fails leaves its message in *error (when given) and
// returns false.
class PrintJob
{
public:
    static QString noPrinter();
    static QString printFailed();

    PrintJob(QPagedPaintDevice *device, QString *error, std::function<void()> abortJob = {});

    bool begin();
    // Begins on a whole A4 portrait sheet: the painter's origin is the
    // sheet's corner, also where the printer keeps margins of its own.
    bool beginOnA4Sheet();
    QPainter &painter() { return m_painter; }
    QPagedPaintDevice *device() const { return m_device; }
    bool newPage();
    // Drops the job; an empty message stands for a cancel.
    bool giveUp(const QString &message);
    bool finish();

private:
    bool fail(const QString &message);

    QPagedPaintDevice *m_device;
    QString *m_error;
    std::function<void()> m_abortJob;
    QPainter m_painter;
};
