#pragma once

#include <QByteArray>
#include <QString>

// Turns the bytes of a data file or a visitor list into text. Files are
// written in Windows-1252, but lists saved by today's spreadsheets and
// editors are often UTF-8 or UTF-16, so reading recognises those too:
// - a UTF-8 byte order mark means UTF-8, a UTF-16 mark (either byte order)
//   means UTF-16; the mark is dropped;
// - without a mark, bytes that are valid UTF-8 and hold at least one
//   multi-byte sequence are UTF-8 (Windows-1252 text with letters such as
//   "ä" almost never is);
// - everything else is Windows-1252.
namespace textdecode {

enum class Encoding { Windows1252, Utf8, Utf16LE, Utf16BE };

// Decodes bytes into *text. dropCarriageReturns leaves out every CR, so
// lines end in LF alone. Fails only when a mark promises UTF-8 or UTF-16 and
// the rest is not (a UTF-16 file cut in the middle of a character, invalid
// UTF-8 after a UTF-8 mark): then *error holds
// fileerrors::unreadableEncoding() and *text is left alone. *found, when
// given, tells which encoding was used.
bool decode(const QByteArray &bytes, QString *text, QString *error, bool dropCarriageReturns = false,
            Encoding *found = nullptr);

// The encoding decode() would choose, and whether the bytes are valid in it.
Encoding detect(const QByteArray &bytes, bool *valid = nullptr);

// True when bytes are valid UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut off at the end).
bool isValidUtf8(const char *bytes, qsizetype size);

} // namespace textdecode
