#pragma once

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>

// Number formatting of the program: the decimal separator is always ','
// whatever the system's regional settings, and there is no thousands separator.
namespace numformat {

// printf-style "%<width>.<prec>f" with ',' as decimal separator, rounding
// exact halves away from zero as Qt's printf does.
inline QString fixed(double v, int width, int prec)
{
    // QString::number formats exactly like QString::asprintf but without
    // parsing a format each time, which counts when a file is saved.
    QString s = std::isfinite(v) ? QString::number(v, 'f', prec) : QString::asprintf("%.*f", prec, v);
    // A value that rounds to zero is written like zero itself, without a
    // sign: "-0,00" would read back as a zero that is then written " 0,00",
    // and a saved file would not stay the same.
    if (s.startsWith(QLatin1Char('-'))
        && std::all_of(s.cbegin() + 1, s.cend(),
                       [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        s.remove(0, 1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char(' ')));
    return s;
}

// printf-style "%<width>d".
inline QString integer(long long v, int width)
{
    QString s = QString::number(v);
    if (s.size() < width)
        s.prepend(QString(width - s.size(), QLatin1Char(' ')));
    return s;
}

// An amount as the door shows it: "1.234,50 €".
inline QString euroText(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2) + QStringLiteral(" €");
}

// "1 Platz", "3 Plätze".
inline QString seatCount(int seats)
{
    return seats == 1 ? QStringLiteral("1 Platz") : QStringLiteral("%1 Plätze").arg(seats);
}

} // namespace numformat
