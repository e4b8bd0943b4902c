// libFuzzer entry: reads the input as own data file (PV_FUZZ_OWN_FORMAT 1)
// or as import (0) and aborts on anything but a clean all-or-nothing result.
#include "loadcheck.h"

#include <QHash>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > std::size_t(loadcheck::MaxInputSize))
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Saving takes far longer than reading: the round trip is checked for
    // one input in eight, chosen by content so that a finding reproduces.
    const bool roundTrip = qHash(bytes, 0) % 8 == 0;
    const loadcheck::Outcome outcome = loadcheck::check(bytes, PV_FUZZ_OWN_FORMAT != 0, roundTrip);
    if (!outcome.violation.isEmpty()) {
        std::fprintf(stderr, "load check: %s\n", qPrintable(outcome.violation));
        std::abort();
    }
    return 0;
}
