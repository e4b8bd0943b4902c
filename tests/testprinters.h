#pragma once

#include "printerprovider.h"

#include <QPrinter>

// Printers for tests: each writes a PDF file and never goes to a print
// queue. Until a test (or the fake print dialog) names a file, a printer
// points into a path that cannot be created, so it cannot start a job, as on
// a machine without printers.
inline const QString &unusablePrinterFile()
{
    static const QString path = QStringLiteral("/dev/null/kein-drucker.pdf");
    return path;
}

class TestPrinters : public PrinterProvider
{
public:
    int made = 0;

    std::unique_ptr<QPrinter> newPrinter() override
    {
        ++made;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(unusablePrinterFile());
        return printer;
    }
};

// Points a printer at a PDF file, or, for an empty name, at a place where no
// job can start. An empty output name on a QPrinter would mean the system's
// default printer, which a test must never reach.
inline void pointPrinterAt(QPrinter *printer, const QString &file)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file.isEmpty() ? unusablePrinterFile() : file);
}
