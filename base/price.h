#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Prices as the operator types and reads them: euro with up to two decimals,
// "12,50" or "12.50" (both separators, whatever the regional settings), no
// sign; a '.' before exactly three digits groups thousands ("1.000,00"). Prices are compared in whole cents, since
// the seats keep them as float euro.
namespace price {

// More whole-euro digits than this cannot be a price of this venue; the
// limit also keeps every typed price far inside a 64-bit cent count.
constexpr int MaxEuroDigits = 9;

// The highest price a seat and a category can get in the program's boxes;
// a file holding a higher one was not written by the program.
constexpr double MaxSeatPrice = 1000.0;
constexpr double MaxCategoryPrice = 100.0;

// What the status line says when a box refuses what was typed.
inline QString typingHint() { return QStringLiteral("Preis in Euro und Cent, zum Beispiel 12,50"); }

// The typed text as cents: digits, optionally followed by ',' or '.' and at
// most two digits ("12,50", "12.5", "12,", ",5", "1000"), the whole euro
// maybe grouped by '.' ("1.000", "1.000,5"); blanks around it are ignored.
// Anything else (letters, signs, a second comma, a third decimal, groups
// not of three, non-ASCII digits, no digit at all, too many digits) is no price.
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
