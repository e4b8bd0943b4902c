#pragma once

#include <memory>

class QPrinter;

// Where the window gets a printer for its next job. The running program
// takes the system's default printer; tests hand in printers that write PDF
// files, so no test can reach a real print queue.
class PrinterProvider
{
public:
    virtual ~PrinterProvider() = default;
    virtual std::unique_ptr<QPrinter> newPrinter() = 0;
};

// The system's default printer, as the print dialog then lets the operator
// change it.
class SystemPrinterProvider : public PrinterProvider
{
public:
    std::unique_ptr<QPrinter> newPrinter() override;
};
