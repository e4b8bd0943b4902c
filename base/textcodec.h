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

} // namespace cp1252
