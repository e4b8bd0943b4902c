/*
 * Hands out a new high-resolution printer, owned by the caller, per job.
 */
#include "printerprovider.h"

#include <QPrinter>

std::unique_ptr<QPrinter> SystemPrinterProvider::newPrinter()
{
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}
