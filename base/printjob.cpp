/*
 * Carries one printout from begin to finish and turns any device failure into one of two fixed
 * messages in the caller's error string. begin or beginOnA4Sheet must succeed before newPage and
 * finish, and giveUp aborts the device job before it ends the painter.
 */
#include "printjob.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

QString PrintJob::noPrinter()
{
    return QStringLiteral("Kein Drucker verfügbar.");
}

QString PrintJob::printFailed()
{
    return QStringLiteral("Drucken fehlgeschlagen.");
}

PrintJob::PrintJob(QPagedPaintDevice *device, QString *error, std::function<void()> abortJob)
    : m_device(device)
    , m_error(error)
    , m_abortJob(std::move(abortJob))
{
}

bool PrintJob::fail(const QString &message)
{
    if (m_error)
        *m_error = message;
    return false;
}

bool PrintJob::begin()
{
    // A null device and a painter that cannot start on the device both count as no printer.
    if (!m_device || !m_painter.begin(m_device))
        return fail(noPrinter());
    return true;
}

bool PrintJob::beginOnA4Sheet()
{
    if (!m_device)
        return fail(noPrinter());
    m_device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                        QPageLayout::Millimeter));
    if (!begin())
        return false;
    // A printer may keep margins of its own; the painter's origin is then
    // the corner of its printable area, and the sheet's corner lies before it.
    m_painter.translate(-m_device->pageLayout().paintRectPixels(m_device->logicalDpiY()).topLeft());
    return true;
}

bool PrintJob::newPage()
{
    // A page that cannot be added drops the whole job through giveUp, so the half printout is
    // never finished.
    return m_device->newPage() || giveUp(printFailed());
}

bool PrintJob::giveUp(const QString &message)
{
    if (m_abortJob)
        m_abortJob();
    m_painter.end();
    return fail(message);
}

bool PrintJob::finish()
{
    // A false result from end() becomes the print-failed message.
    return m_painter.end() || fail(printFailed());
}
