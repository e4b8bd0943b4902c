#include "price.h"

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

// The parts of a typed price: whole euro digits and decimal digits, each
// possibly empty. False for text that no typing on can turn into a price.
bool split(QStringView text, QStringView &euro, QStringView &decimals, bool &hasSeparator)
{
    qsizetype sep = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c))
            continue;
        if (isSeparator(c) && sep < 0) {
            sep = i;
            continue;
        }
        return false;
    }
    hasSeparator = sep >= 0;
    euro = hasSeparator ? text.left(sep) : text;
    decimals = hasSeparator ? text.mid(sep + 1) : QStringView();
    if (decimals.size() > 2)
        return false;
    // Leading zeros do not make a price larger.
    qsizetype lead = 0;
    while (lead < euro.size() - 1 && euro.at(lead) == QLatin1Char('0'))
        ++lead;
    return euro.size() - lead <= MaxEuroDigits;
}

} // namespace

std::optional<qint64> parseCents(QStringView text)
{
    QStringView euro, decimals;
    bool hasSeparator = false;
    if (!split(text.trimmed(), euro, decimals, hasSeparator) || (euro.isEmpty() && decimals.isEmpty()))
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
    QStringView euro, decimals;
    bool hasSeparator = false;
    return split(text, euro, decimals, hasSeparator);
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
