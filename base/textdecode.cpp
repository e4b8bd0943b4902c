/*
 * Decides which encoding a byte array holds and turns it into text. detect and decode test in the
 * same order: a UTF-8 mark first, then a UTF-16 mark in either byte order, then unmarked bytes
 * that hold at least one byte above 0x7F and pass isValidUtf8, and otherwise Windows-1252.
 * firstHighByte lets pure ASCII skip the UTF-8 check and go straight to the table decoder. decode
 * fails only when a mark's remainder is invalid, while detect reports that case through *valid.
 */
#include "textdecode.h"

#include "fileerrors.h"
#include "textcodec.h"

#include <cstring>

namespace textdecode {
namespace {

// Compared with size 3 because the literal's closing zero is no part of the mark.
const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool startsWith(const QByteArray &bytes, const char *mark, qsizetype size)
{
    // The size test comes first, so memcmp never reads past a short array; an empty array matches
    // no mark.
    return bytes.size() >= size && std::memcmp(bytes.constData(), mark, size_t(size)) == 0;
}

// Index of the first byte above 0x7F, or size when there is none. Most files
// are plain ASCII: eight bytes are looked at together.
qsizetype firstHighByte(const char *s, qsizetype size)
{
    qsizetype i = 0;
    // For size 13, one block of eight is tested and the byte loop handles the last five; a block
    // with a high byte stops the blocks, and the byte loop then finds its exact index.
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        // memcpy reads the eight bytes at any alignment.
        std::memcpy(&word, s + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < size && uchar(s[i]) < 0x80)
        ++i;
    return i;
}

bool isContinuation(uchar b) { return (b & 0xC0) == 0x80; }

// UTF-16 units of bytes (after the mark) in the given byte order; false when
// the count is odd or a surrogate stands without its partner.
bool decodeUtf16(const char *s, qsizetype size, bool littleEndian, QString *out)
{
    if (size % 2 != 0)
        return false;
    QString text(size / 2, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    const uchar *u = reinterpret_cast<const uchar *>(s);
    const qsizetype n = size / 2;
    for (qsizetype i = 0; i < n; ++i)
        d[i] = littleEndian ? char16_t(u[2 * i] | (u[2 * i + 1] << 8))
                            : char16_t((u[2 * i] << 8) | u[2 * i + 1]);
    // A second pass checks pairing: little-endian bytes 3D D8 00 DE give 0xD83D then 0xDE00, a
    // valid pair.
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(d[i])) {
            if (i + 1 >= n || !QChar::isLowSurrogate(d[i + 1]))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(d[i])) {
            return false;
        }
    }
    *out = std::move(text);
    return true;
}

} // namespace

bool isValidUtf8(const char *bytes, qsizetype size)
{
    const uchar *s = reinterpret_cast<const uchar *>(bytes);
    qsizetype i = firstHighByte(bytes, size);
    while (i < size) {
        const uchar b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int more;
        uchar low = 0x80; // range of the second byte, narrower for some leads
        uchar high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                low = 0xA0; // overlong
            else if (b == 0xED)
                high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                low = 0x90; // overlong
            else if (b == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // Fewer than more bytes follow the lead: with size 5, i 4 and more 1, only one byte
        // remains after the lead, so the sequence is cut off.
        if (size - i <= more)
            return false;
        // The narrowed range also rules out a non-continuation byte here; E0 80 80 fails because
        // 0x80 is below 0xA0.
        if (s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k) {
            if (!isContinuation(s[i + k]))
                return false;
        }
        i += more + 1;
    }
    return true;
}

Encoding detect(const QByteArray &bytes, bool *valid)
{
    const char *s = bytes.constData();
    const qsizetype n = bytes.size();
    Encoding e = Encoding::Windows1252;
    bool ok = true;
    if (startsWith(bytes, kUtf8Mark, 3)) {
        e = Encoding::Utf8;
        ok = isValidUtf8(s + 3, n - 3);
    } else if (startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2)) {
        // FF FE is the little-endian mark.
        e = uchar(s[0]) == 0xFF ? Encoding::Utf16LE : Encoding::Utf16BE;
        // The UTF-16 text is built only to check it and is then thrown away.
        QString ignored;
        ok = decodeUtf16(s + 2, n - 2, e == Encoding::Utf16LE, &ignored);
    } else if (firstHighByte(s, n) < n && isValidUtf8(s, n)) {
        e = Encoding::Utf8;
    }
    if (valid)
        *valid = ok;
    return e;
}

bool decode(const QByteArray &bytes, QString *text, QString *error, bool dropCarriageReturns,
            Encoding *found)
{
    const char *s = bytes.constData();
    const qsizetype n = bytes.size();
    QString out;
    Encoding e = Encoding::Windows1252;
    bool ok = true;
    if (startsWith(bytes, kUtf8Mark, 3)) {
        e = Encoding::Utf8;
        ok = isValidUtf8(s + 3, n - 3);
        if (ok)
            out = QString::fromUtf8(s + 3, n - 3);
    } else if (startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2)) {
        e = uchar(s[0]) == 0xFF ? Encoding::Utf16LE : Encoding::Utf16BE;
        ok = decodeUtf16(s + 2, n - 2, e == Encoding::Utf16LE, &out);
    } else {
        const qsizetype high = firstHighByte(s, n);
        // Plain ASCII reads the same in every encoding here: the fast
        // Windows-1252 decoder takes it.
        if (high < n && isValidUtf8(s + high, n - high)) {
            e = Encoding::Utf8;
            out = QString::fromUtf8(s, n);
        } else {
            out = cp1252::decode(bytes, dropCarriageReturns);
            // cp1252::decode has already left out the CRs, so the later remove() pass is skipped.
            dropCarriageReturns = false; // done
        }
    }
    // On failure neither *text nor *found is touched.
    if (!ok) {
        if (error)
            *error = fileerrors::unreadableEncoding();
        return false;
    }
    if (dropCarriageReturns)
        out.remove(QLatin1Char('\r'));
    if (found)
        *found = e;
    *text = std::move(out);
    return true;
}

} // namespace textdecode
