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
    // A small negative value that rounds to zero is written like zero itself
    // (Qt writes -0.0 without its sign): "-0,00" would read back as a zero
    // that is then written " 0,00", and a saved file would not stay the same.
    if (v < 0 && v > -1) {
        bool zero = true;
        for (const QChar c : s)
            zero = zero && (c == QLatin1Char('-') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(' '));
        if (zero)
            s = QString::asprintf("%*.*f", width, prec, 0.0);
    }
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
