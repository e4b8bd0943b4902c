/*
 * Wraps one printout on a paged device. begin or beginOnA4Sheet starts the painter, newPage adds
 * pages, and the job ends in finish, giveUp or the destructor. For a QPrinter writing a PDF file,
 * begin first points the printer at a new hidden file beside the named one. endRedirect points it
 * back and either renames the hidden file over the named one or deletes it. The page count of the
 * last finished job is kept in a file-wide variable.
 */
#include "printjob.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Shared by all jobs and set only by a finish that succeeds.
int g_pagesOfLastJob = 0;

QPrinter *pdfFilePrinter(QPagedPaintDevice *device)
{
    auto *printer = dynamic_cast<QPrinter *>(device);
    // Only a QPrinter in PDF format with a file name is redirected; any other device is painted on
    // directly.
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty())
        return nullptr;
    return printer;
}

} // namespace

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

PrintJob::~PrintJob()
{
    // A job left without finish() or giveUp() leaves no file of its own.
    if (m_painter.isActive())
        m_painter.end();
    endRedirect(false);
}

QString PrintJob::destinationOf(QPagedPaintDevice *device)
{
    if (auto *printer = dynamic_cast<QPrinter *>(device)) {
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            return QFileInfo(printer->outputFileName()).fileName();
        if (!printer->printerName().isEmpty())
            return printer->printerName();
    }
    return QStringLiteral("PDF");
}

QString PrintJob::sentText(int pages, const QString &what, const QString &destination)
{
    return QStringLiteral("%1 %2 %3 an „%4“ gesendet")
        .arg(pages)
        .arg(pages == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten"), what, destination);
}

int PrintJob::pagesOfLastJob()
{
    return g_pagesOfLastJob;
}

void PrintJob::redirectIntoTemporaryFile()
{
    QPrinter *printer = pdfFilePrinter(m_device);
    if (!printer)
        return;
    const QString named = printer->outputFileName();
    const QFileInfo info(named);
    // Made here, exclusively, so that no link or other file in its place is
    // ever written into. Where no file can be made, the job goes to the
    // named file and fails there as it always did.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For a named file Programm.pdf, the hidden file is .Programm.pdf.druck- followed by 8 hex
        // digits of a random number, in the same folder, so the later rename stays on one file
        // system.
        const QString temp = info.path() + QStringLiteral("/.%1.druck-%2")
                                               .arg(info.fileName().left(180))
                                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // O_CREAT with O_EXCL fails if anything exists under the name, a link included. On EEXIST
        // another random name is tried, up to 100 times; any other error leaves the printer as it
        // was.
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        ::close(fd);
        m_namedFile = named;
        m_temporaryFile = temp;
        printer->setOutputFileName(temp);
        return;
    }
}

bool PrintJob::endRedirect(bool keep)
{
    if (m_temporaryFile.isEmpty())
        return true;
    const QByteArray temp = QFile::encodeName(m_temporaryFile);
    const QByteArray named = QFile::encodeName(m_namedFile);
    if (QPrinter *printer = dynamic_cast<QPrinter *>(m_device))
        printer->setOutputFileName(m_namedFile);
    // Cleared before the rename, so a later call, such as the destructor's after finish, returns
    // at once.
    m_temporaryFile.clear();
    bool kept = false;
    if (keep) {
        // On the disk before it takes the old file's place.
        const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // The data is flushed with fsync before the rename, so the old file is only replaced by
        // content that is on the disk.
        kept = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        kept = kept && std::rename(temp.constData(), named.constData()) == 0;
    }
    if (!kept)
        ::unlink(temp.constData());
    return kept;
}

bool PrintJob::fail(const QString &message)
{
    if (m_error)
        *m_error = message;
    return false;
}

bool PrintJob::begin()
{
    if (!m_device)
        return fail(noPrinter());
    redirectIntoTemporaryFile();
    // If the painter cannot begin, the hidden file is removed and the printer pointed back before
    // the failure is reported.
    if (!m_painter.begin(m_device)) {
        endRedirect(false);
        return fail(noPrinter());
    }
    // Starts at 1, because the painter's begin opens the first page.
    m_pages = 1;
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
    if (!m_device->newPage())
        return giveUp(printFailed());
    ++m_pages;
    return true;
}

bool PrintJob::giveUp(const QString &message)
{
    // abortJob runs before the painter ends, so the device drops the job instead of closing it as
    // finished.
    if (m_abortJob)
        m_abortJob();
    m_painter.end();
    endRedirect(false);
    return fail(message);
}

bool PrintJob::finish()
{
    const bool ended = m_painter.end();
    // The hidden file is kept only when the painter ended well. If either step fails, the result
    // is printFailed and g_pagesOfLastJob stays as it was.
    if (!endRedirect(ended) || !ended)
        return fail(printFailed());
    g_pagesOfLastJob = m_pages;
    return true;
}
