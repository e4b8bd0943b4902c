#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Prices as the operator types and reads them: euro with up to two decimals,
// "12,50" or "12.50" (both separators, whatever the regional settings), no
// sign and no thousands separator. Prices are compared in whole cents, since
// the seats keep them as float euro.
namespace price {

// More whole-euro digits than this cannot be a price of this venue; the
// limit also keeps every typed price far inside a 64-bit cent count.
constexpr int MaxEuroDigits = 9;

// The typed text as cents: digits, optionally followed by ',' or '.' and at
// most two digits ("12,50", "12.5", "12,", ",5", "1000"); blanks around it are
// ignored. Anything else (letters, signs, a second separator, a third
// decimal, non-ASCII digits, no digit at all, too many digits) is no price.
std::optional<qint64> parseCents(QStringView text);

// True when the text is a price or can still become one by typing on: also
// the empty text and a lone separator, but no blank anywhere. What a price
// box lets through as it is typed.
bool isPartialPrice(QStringView text);

// Nearest whole cent of a price in euro, exact halves away from zero.
qint64 toCents(double euro);
double fromCents(qint64 cents);

// "12,50": comma, two decimals, no thousands separator.
QString formatCents(qint64 cents);
QString format(double euro);

} // namespace price
