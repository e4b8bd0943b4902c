#pragma once

#include <QString>
#include <QStringList>

// Whole processes timed from their start to their end right after the
// first painted window (PV_QUIT_AFTER_FIRST_PAINT=1).
namespace startup {

struct Result
{
    double programMs = 0;  // median
    double minimalMs = 0;  // median
    // Median processor time (user and system) of the same starts: what the
    // processes themselves cost, without the waiting for a shared core.
    double programCpuMs = 0;
    double minimalCpuMs = 0;
    int runs = 0;          // of each
    QString error;         // empty when both were timed
};

// Starts program and minimal in turn, runs times each, in workingDir, and
// gives the medians of their wall-clock times.
Result measure(const QString &program, const QString &minimal, const QString &workingDir, int runs);

} // namespace startup
