#include "price.h"

#include <QList>

#include <cmath>

namespace price {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Whole euro written in groups of three after a first group of one to three
// digits ("1.000", "12.345.678"); partial lets the last group be unfinished.
bool isGrouped(QStringView whole, bool partial)
{
    const QList<QStringView> groups = whole.split(QLatin1Char('.'));
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        const bool last = i == groups.size() - 1;
        if (groups.at(i).size() != 3 && !(partial && last && groups.at(i).size() < 3))
            return false;
    }
    return true;
}

// The parts of a typed price: whole euro digits and decimal digits, each
// possibly empty. ',' is always the decimal separator; '.' is one too,
// unless it stands before exactly three digits or more than one is typed:
// then it groups thousands ("1.000,00" and "1.000" are 1000,00). False for
// text that no typing on can turn into a price (partial) or that is none.
bool split(QStringView text, QString &euro, QStringView &decimals, bool partial)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && !isSeparator(c))
            return false;
    }
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0 && text.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return false;
    QStringView whole = comma >= 0 ? text.left(comma) : text;
    decimals = comma >= 0 ? text.mid(comma + 1) : QStringView();
    if (decimals.contains(QLatin1Char('.')))
        return false;
    const qsizetype dots = whole.count(QLatin1Char('.'));
    if (comma < 0 && dots == 1) {
        const qsizetype dot = whole.indexOf(QLatin1Char('.'));
        if (whole.size() - dot - 1 != 3 || !isGrouped(whole, false)) {
            decimals = whole.mid(dot + 1); // the decimal point
            whole = whole.left(dot);
        }
    }
    if (whole.contains(QLatin1Char('.')) && !isGrouped(whole, partial && comma < 0))
        return false;
    if (decimals.size() > 2)
        return false;
    euro = whole.toString().remove(QLatin1Char('.'));
    // Leading zeros do not make a price larger.
    qsizetype lead = 0;
    while (lead < euro.size() - 1 && euro.at(lead) == QLatin1Char('0'))
        ++lead;
    return euro.size() - lead <= MaxEuroDigits;
}

} // namespace

std::optional<qint64> parseCents(QStringView text)
{
    QString euro;
    QStringView decimals;
    const QStringView trimmed = text.trimmed();
    if (!split(trimmed, euro, decimals, false) || (euro.isEmpty() && decimals.isEmpty()))
        return std::nullopt;
    qint64 cents = 0;
    for (const QChar c : euro)
        cents = cents * 10 + (c.unicode() - '0');
    cents *= 100;
    if (decimals.size() >= 1)
        cents += 10 * (decimals.at(0).unicode() - '0');
    if (decimals.size() == 2)
        cents += decimals.at(1).unicode() - '0';
    return cents;
}

bool isPartialPrice(QStringView text)
{
    QString euro;
    QStringView decimals;
    return split(text, euro, decimals, true);
}

qint64 toCents(double euro)
{
    // Far beyond any price; keeps llround inside its range.
    constexpr double Limit = 1e15;
    if (!std::isfinite(euro))
        return 0;
    return std::llround(qBound(-Limit, euro * 100.0, Limit));
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

QString formatCents(qint64 cents)
{
    const bool negative = cents < 0;
    const quint64 a = negative ? quint64(0) - quint64(cents) : quint64(cents);
    QString s = QString::number(a / 100) + QLatin1Char(',')
                + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
    if (negative)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString format(double euro)
{
    return formatCents(toCents(euro));
}

} // namespace price
