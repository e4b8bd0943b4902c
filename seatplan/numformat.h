#pragma once

#include <QString>
#include <cmath>

// Number formatting of the program: the decimal separator is always ','
// whatever the system's regional settings, and there is no thousands separator.
namespace numformat {

// printf-style "%<width>.<prec>f" with ',' as decimal separator.
inline QString fixed(double v, int width, int prec)
{
    QString s = QString::asprintf("%*.*f", width, prec, v);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// printf-style "%<width>d".
inline QString integer(long long v, int width)
{
    return QString::asprintf("%*lld", width, v);
}

// Whole-number boxes round halves to even.
inline double roundHalfEven(double v)
{
    return std::nearbyint(v); // default rounding mode is to-nearest-even
}

} // namespace numformat
