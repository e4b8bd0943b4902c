#pragma once

#include <QString>

// Peak memory (VmHWM) of a fresh process doing one thing, so one figure
// never inherits another's peak. The benchmark program starts itself with
// --peak-memory <mode> [file] for each.
namespace peakmemory {

// The process's peak resident size so far, in kB; -1 where unknown.
long selfPeakKb();

// In the child: does what the mode names, prints the peak in kB, returns
// the exit code. Modes: "window", "bare", "window-read", "bare-read".
int runChild(const QString &mode, const QString &file);

// In the parent: the median peak of runs children for the mode, in kB.
long measure(const QString &mode, const QString &file, int runs);

} // namespace peakmemory
