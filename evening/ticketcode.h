#pragma once

#include <QString>

// The code printed on every ticket and read at the door: 14 characters of an
// alphabet of 29 letters and digits without the look-alikes 0/O, 1/I/L and
// without Y and Z, which a scanner typing through a German keyboard layout
// would swap. The first five name the concert, the next seven what the
// ticket admits (a visitor's number or a seat), the last two are check
// characters. Each check character is a weighted sum modulo 29 (a prime)
// with weights that differ from position to position, so each of them alone
// catches every single wrong character and every swap of two neighbours;
// together a random string passes one time in 841.
namespace ticketcode {

constexpr int Length = 14;
constexpr int ConcertLength = 5;
constexpr int Base = 29;

enum class Kind { Visitor, Seat };

// The letters a code is written in, in the order of their values.
QString alphabet();

// A new concert identity, made at random.
QString newConcertId();
// Whether text is a concert identity (ConcertLength letters of the alphabet).
bool isConcertId(const QString &text);

// The code of a visitor's ticket (number >= 1) or of a seat's ticket (seat
// index >= 1) of the concert; empty when the concert identity or the number
// cannot be written.
QString make(const QString &concertId, Kind kind, qint64 number);

// The code split into groups for reading aloud and typing: "ABCDE FGHJK MNPQ".
QString grouped(const QString &code);

// What a text read at the door says. Blanks and '-' between the characters
// are ignored and small letters read as capitals; anything else makes the
// text no code.
struct Parsed
{
    bool valid = false;     // 14 letters of the alphabet with both checks right
    Kind kind = Kind::Visitor;
    qint64 number = 0;      // the visitor's number or the seat's index
    QString concertId;
    QString code;           // the 14 letters as printed, without blanks
};
Parsed parse(const QString &text);

} // namespace ticketcode
