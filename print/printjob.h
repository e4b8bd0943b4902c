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
//
// A printout into a PDF file is whole or not there: the job is printed into
// a new hidden file beside the one named, which replaces it only once the
// job has finished and is on the disk. A cancel, an error, or the program
// killed while printing leaves the old file as it was.
class PrintJob
{
public:
    static QString noPrinter();
    static QString printFailed();

    PrintJob(QPagedPaintDevice *device, QString *error, std::function<void()> abortJob = {});
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Where a printout on device goes, as the status line names it: a PDF
    // file's name, a printer's name, or "PDF".
    static QString destinationOf(QPagedPaintDevice *device);
    // The status line after a printout: "14 Seiten mit 168 Karten an „PDF“
    // gesendet" for sentText(14, "mit 168 Karten", "PDF").
    static QString sentText(int pages, const QString &what, const QString &destination);
    // The pages of the last job that finished, for the status line.
    static int pagesOfLastJob();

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
    // Points a PDF printer at a new file beside the named one.
    void redirectIntoTemporaryFile();
    // Points it back at the named file; keeps the new one only when asked.
    bool endRedirect(bool keep);

    QPagedPaintDevice *m_device;
    QString m_namedFile;
    QString m_temporaryFile;
    int m_pages = 0;
    QString *m_error;
    std::function<void()> m_abortJob;
    QPainter m_painter;
};
