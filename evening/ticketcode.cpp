/*
 * Writes and reads ticket codes. make turns a concert identity, a kind and a number into 14
 * alphabet letters, adding two check characters through appendChecks. parse undoes this and
 * returns an invalid Parsed for wrong letters, a wrong length, failed checks or a number out of
 * range. Both sides turn letters into values through valueOf and use the same weighted sums modulo
 * Base.
 */
#include "ticketcode.h"

#include <QRandomGenerator>

namespace ticketcode {

namespace {

const char kLetters[] = "23456789ABCDEFGHJKMNPQRSTUVWX";
static_assert(sizeof(kLetters) - 1 == Base, "one letter per value");

constexpr int NumberLength = 7;  // 29^7 holds every 32-bit number twice over
constexpr int PayloadLength = ConcertLength + NumberLength;
static_assert(PayloadLength + 2 == Length, "two check characters");

// Gives the letter's index in kLetters, with small letters folded to capitals; any character
// outside the alphabet gives -1.
int valueOf(char16_t c)
{
    if (c >= 'a' && c <= 'z')
        c = char16_t(c - 'a' + 'A');
    for (int v = 0; v < Base; ++v) {
        if (kLetters[v] == c)
            return v;
    }
    return -1;
}

// Finds the inverse modulo Base by trial: inverse(15) is 2, since 30 % 29 is 1. Because Base is
// prime, every value from 1 to 28 has one; 0 has none and gives 0.
int inverse(int a)
{
    for (int x = 1; x < Base; ++x) {
        if ((a * x) % Base == 1)
            return x;
    }
    return 0;
}

// The first check covers the payload and itself with weights 1..13, the
// second everything with the squares 1..196; both sets are distinct and
// non-zero modulo 29, and so are neighbouring differences.
int firstSum(const int *v, int count)
{
    int s = 0;
    for (int i = 0; i < count; ++i)
        s = (s + (i + 1) * v[i]) % Base;
    return s;
}

int secondSum(const int *v, int count)
{
    int s = 0;
    for (int i = 0; i < count; ++i)
        s = (s + ((i + 1) * (i + 1) % Base) * v[i]) % Base;
    return s;
}

void appendChecks(int *v)
{
    const int w1 = PayloadLength + 1;
    // The first check's own weight is 13, whose inverse is 9 (117 % 29 is 1). The check is minus
    // the payload sum times 9, so firstSum over all 13 values comes to 0.
    v[PayloadLength] = (Base - firstSum(v, PayloadLength)) % Base * inverse(w1) % Base;
    const int w2 = (Length * Length) % Base;
    // The second sum includes the first check character, so the first check must be written before
    // it. Its weight is 196 % 29 = 22, whose inverse is 4.
    v[PayloadLength + 1] = (Base - secondSum(v, PayloadLength + 1)) % Base * inverse(w2) % Base;
}

bool checksHold(const int *v)
{
    return firstSum(v, PayloadLength + 1) == 0 && secondSum(v, Length) == 0;
}

} // namespace

QString alphabet()
{
    return QString::fromLatin1(kLetters);
}

QString newConcertId()
{
    QString id;
    for (int i = 0; i < ConcertLength; ++i)
        id += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(Base)]);
    return id;
}

bool isConcertId(const QString &text)
{
    if (text.size() != ConcertLength)
        return false;
    for (QChar c : text) {
        // Small letters are refused here, although parse accepts them, so make only takes
        // identities already in capitals.
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            return false;
        if (valueOf(c.unicode()) < 0)
            return false;
    }
    return true;
}

QString make(const QString &concertId, Kind kind, qint64 number)
{
    if (!isConcertId(concertId) || number < 1 || number > 0x7fffffff)
        return QString();
    int v[Length] = {};
    for (int i = 0; i < ConcertLength; ++i)
        v[i] = valueOf(concertId.at(i).unicode());
    // The lowest bit marks a seat: seat 3 becomes 7 and visitor 3 becomes 6. The largest number,
    // 2^32 - 1 after doubling, fits in 29^7, which is about 17.2 billion.
    quint64 value = quint64(number) * 2 + (kind == Kind::Seat ? 1 : 0);
    // Digits are filled from position 11 down to 5, so the most significant digit is printed
    // first.
    for (int i = PayloadLength - 1; i >= ConcertLength; --i) {
        v[i] = int(value % Base);
        value /= Base;
    }
    appendChecks(v);
    QString code;
    for (int x : v)
        code += QLatin1Char(kLetters[x]);
    return code;
}

QString grouped(const QString &code)
{
    QString out;
    for (int i = 0; i < code.size(); ++i) {
        // A blank goes before every fifth character, which splits 14 letters into groups of 5, 5
        // and 4.
        if (i > 0 && i % 5 == 0)
            out += QLatin1Char(' ');
        out += code.at(i);
    }
    return out;
}

Parsed parse(const QString &text)
{
    Parsed p;
    // A pasted paragraph is no code; looking at more than a code's share of
    // it would only cost time.
    if (text.size() > 4 * Length)
        return p;
    int v[Length] = {};
    int n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '-' || u == '\t' || u == '\r' || u == '\n')
            continue;
        const int value = valueOf(u);
        // A fifteenth letter makes the text no code; nothing is cut off.
        if (value < 0 || n == Length)
            return p;
        v[n++] = value;
    }
    if (n != Length || !checksHold(v))
        return p;
    quint64 value = 0;
    for (int i = ConcertLength; i < PayloadLength; ++i)
        value = value * Base + quint64(v[i]);
    const qint64 number = qint64(value / 2);
    // Seven digits can hold numbers that make never writes; these are refused even though their
    // checks hold.
    if (number < 1 || number > 0x7fffffff)
        return p;
    p.kind = value % 2 ? Kind::Seat : Kind::Visitor;
    p.number = number;
    for (int i = 0; i < Length; ++i)
        p.code += QLatin1Char(kLetters[v[i]]);
    // The identity is taken from the rebuilt capitals, so typed small letters come out as
    // capitals.
    p.concertId = p.code.left(ConcertLength);
    p.valid = true;
    return p;
}

} // namespace ticketcode
