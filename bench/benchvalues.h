#pragma once

#include <QString>

#include <string>

// The part of benchworld (benchworld.h) that needs no window: the working
// directory and the values kept beside the timings. Declared here again so
// that benchmarks of the widget-free libraries do not pull in the window's
// headers; defined in benchworld.cpp.
namespace benchworld {

QString dir();
QString path(const QString &name);
void record(const std::string &key, double value);
bool recorded(const std::string &key, double *value);

} // namespace benchworld
