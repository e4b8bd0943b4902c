#pragma once

#include <QByteArray>
#include <QString>

// Every file of the program is written and read in the Windows-1252 code
// page, so files move unchanged between installations on Windows and Linux.
// A small table is used instead of a converter because Qt builds without ICU
// do not have one.
namespace cp1252 {

// Characters the code page cannot hold are written as '?'.
QByteArray encode(const QString &text);
// Appends the encoded text to out; lineBreaksAsBlanks writes CR and LF as
// blanks, for fields that must stay on their line.
void appendEncoded(QByteArray &out, QStringView text, bool lineBreaksAsBlanks = false);
// The same, written at d, which must have room for text.size() bytes (a
// character never takes more than one). Returns the end of what was written.
char *encodeInto(char *d, QStringView text, bool lineBreaksAsBlanks = false);
// dropCarriageReturns leaves out every CR, so lines end in LF alone.
QString decode(const QByteArray &bytes, bool dropCarriageReturns = false);

// What the code page cannot hold, so that the operator is asked before a
// text is written with '?' in its place, and such characters can be refused
// while typing. Control characters count as held (they are written as they
// are, CR and LF of a visitor text as blanks).
bool canEncode(QChar c);
// Characters of text that would be written as '?'; a surrogate pair is one
// character (one '?').
int unencodableCount(QStringView text);
// Index of the first character that would be written as '?', or -1.
qsizetype firstUnencodable(QStringView text);
// True when every character of text is held: the test for a typed text.
inline bool canEncodeAll(QStringView text) { return firstUnencodable(text) < 0; }

// Counts over several texts (the fields of a file): how many characters
// would become '?' and the first text that holds one.
struct Unencodable
{
    int count = 0;
    QString example; // the first whole text with such a character
    void add(QStringView text);
};

} // namespace cp1252
