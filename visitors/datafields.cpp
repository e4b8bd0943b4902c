/*
 * Reads the fields of data-file lines. nextField trims a view at both ends and splits it at a
 * separator. readInt32 and parsePrice turn fields into numbers, and the message helpers build
 * line-numbered German texts. The QString overloads at the end wrap the view versions and copy the
 * rest of the line back after each field.
 */
#include "datafields.h"

#include "price.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

int hexValue(QChar c)
{
    // Gives the digit's value from 0 to 15, or -1. readInt32 also refuses values at or above the
    // base, so "a" fails in decimal.
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The reader's own messages name the line, counted from 1, as an editor does.
QString lineMessage(qsizetype line, const QString &what)
{
    return QStringLiteral("Zeile %1: %2").arg(line).arg(what);
}

} // namespace

namespace datafields {

// Covers the blank, tab, CR, LF and every other code up to 32.
bool isBlankOrControl(QChar c) { return c.unicode() <= 32; }

IntRead readInt32(QStringView s, qint32 *out)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Only blanks are skipped here, and only in front. Any character after the digits, a trailing
    // blank too, makes the text no number.
    while (i < n && s.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // Example: "0x1F" and "$1F" read as 31, and "-x10" as -16. A lone "0" stays decimal because
    // the "0x" test needs a second character.
    if (i < n && (s.at(i) == QLatin1Char('$') || s.at(i) == QLatin1Char('x')
                  || s.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s.at(i) == QLatin1Char('0')
               && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A text that is empty, or only a sign or a prefix such as "-" or "0x", is no number.
    if (i == n)
        return IntRead::NotANumber;
    // Negative numbers may reach 2147483648, so -2147483648 fits as well.
    const qint64 limit = negative ? qint64(std::numeric_limits<qint32>::max()) + 1
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 value = 0;
    bool tooLarge = false;
    for (; i < n; ++i) {
        const int d = hexValue(s.at(i));
        if (d < 0 || d >= base)
            return IntRead::NotANumber;
        // Once past the limit the value stops growing, which keeps qint64 from overflowing on long
        // texts. The scan still goes on, so "99999999999" is OutOfRange while "99999999999z" is
        // NotANumber.
        if (!tooLarge) {
            value = value * base + d;
            tooLarge = value > limit;
        }
    }
    if (tooLarge)
        return IntRead::OutOfRange;
    *out = qint32(negative ? -value : value);
    return IntRead::Ok;
}

QString visitorNumberOutOfRange(qsizetype line, QStringView text)
{
    const bool negative = text.trimmed().startsWith(QLatin1Char('-'));
    return lineMessage(line, negative ? QStringLiteral("Besuchernummer „%1“ ist zu klein (mindestens %2)")
                                            .arg(text.trimmed().toString())
                                            .arg(std::numeric_limits<qint32>::min())
                                      : QStringLiteral("Besuchernummer „%1“ ist zu groß (höchstens %2)")
                                            .arg(text.trimmed().toString())
                                            .arg(std::numeric_limits<qint32>::max()));
}

QString impossiblePrice(qsizetype line, QStringView text, float value)
{
    const qint64 cents = price::toCents(double(value));
    if (cents < 0)
        return lineMessage(line, QStringLiteral("Preis „%1“ ist kleiner als 0").arg(text.trimmed().toString()));
    if (cents > price::toCents(price::MaxSeatPrice))
        return lineMessage(line, QStringLiteral("Preis „%1“ ist höher als der höchste Preis %2")
                                     .arg(text.trimmed().toString(), price::format(price::MaxSeatPrice)));
    return QString();
}

bool parsePrice(QStringView text, float *out)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    // Only blanks are trimmed. Any other character at either end makes the price invalid.
    const QStringView s = text.mid(b, e - b);
    const qsizetype n = s.size();
    qsizetype i = 0;

    // A '.' in the input is neither a digit nor ',' and is refused. Example: "1,5e2" becomes
    // "1.5e2", which is 150.
    std::string plain; // the same number in the C notation
    plain.reserve(size_t(n) + 1);
    bool negative = false;
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        if (negative)
            plain.push_back('-');
        ++i;
    }
    // Decimal position of the first significant digit, to tell an underflow
    // from an overflow when the value is out of range.
    qint64 magnitude = 0;
    bool significant = false;
    qsizetype digits = 0;
    qint64 intDigits = 0;
    while (i < n && isDigit(s.at(i))) {
        // Leading zeros are not significant. Example: "0012,5" counts 2 integer digits, giving
        // magnitude 1.
        if (s.at(i) != QLatin1Char('0') || significant) {
            significant = true;
            ++intDigits;
        }
        plain.push_back(char(s.at(i).unicode()));
        ++i;
        ++digits;
    }
    if (significant)
        magnitude = intDigits - 1;
    if (i < n && s.at(i) == QLatin1Char(',')) {
        plain.push_back('.');
        ++i;
        qint64 pos = 0;
        while (i < n && isDigit(s.at(i))) {
            --pos;
            // With no significant integer digit, the first non-zero decimal sets the magnitude.
            // Example: "0,003" gives -3.
            if (!significant && s.at(i) != QLatin1Char('0')) {
                significant = true;
                magnitude = pos;
            }
            plain.push_back(char(s.at(i).unicode()));
            ++i;
            ++digits;
        }
    }
    // Refuses "", "+" and ",", but accepts ",5" and "5,".
    if (digits == 0)
        return false;
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        plain.push_back('e');
        ++i;
        bool expNegative = false;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
            expNegative = s.at(i) == QLatin1Char('-');
            if (expNegative)
                plain.push_back('-');
            ++i;
        }
        qint64 exponent = 0;
        qsizetype expDigits = 0;
        while (i < n && isDigit(s.at(i))) {
            // The exponent is capped so that adding it to magnitude cannot overflow.
            exponent = qMin<qint64>(exponent * 10 + (s.at(i).unicode() - '0'), 1000000000);
            plain.push_back(char(s.at(i).unicode()));
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
        magnitude += expNegative ? -exponent : exponent;
    }
    if (i != n)
        return false;

    double value = 0.0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // The magnitude tells the two cases apart. "1e400" has magnitude 400 and is refused as too
        // large. "1e-400" has magnitude -400 and becomes zero, keeping its sign.
        if (significant && magnitude >= 0)
            return false;
        value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        return false;
    }
    const float single = float(value);
    // A value that fits a double but not a float is refused too. Example: "1e39".
    if (std::isinf(single))
        return false;
    *out = single;
    return true;
}

QStringView nextField(QStringView &line, QChar sep)
{
    qsizetype b = 0;
    qsizetype e = line.size();
    while (b < e && isBlankOrControl(line.at(b)))
        ++b;
    while (e > b && isBlankOrControl(line.at(e - 1)))
        --e;
    // Only the line's ends are trimmed, so blanks just before sep stay in the field. Example: " a
    // ;b" gives "a " and leaves "b".
    line = line.sliced(b, e - b);
    const qsizetype at = line.indexOf(sep);
    // With no sep left the line becomes empty, and later calls return empty fields.
    if (at < 0) {
        const QStringView field = line;
        line = QStringView();
        return field;
    }
    const QStringView field = line.first(at);
    line = line.sliced(at + 1);
    return field;
}

} // namespace datafields

QString nextField(QString &line, QChar sep)
{
    QStringView rest = line;
    const QString field = datafields::nextField(rest, sep).toString();
    line = rest.toString();
    return field;
}

qint32 nextIntField(QString &line, QChar sep)
{
    QStringView rest = line;
    qint32 value = 0;
    // NotANumber and OutOfRange both give 0 here, so only datafields::readInt32 tells them apart.
    if (datafields::readInt32(datafields::nextField(rest, sep), &value) != datafields::IntRead::Ok)
        value = 0;
    line = rest.toString();
    return value;
}
