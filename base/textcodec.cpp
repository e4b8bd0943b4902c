#include "textcodec.h"

#include <QHash>
#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cp1252 {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page has no character.
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

} // namespace

char encodeHigh(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return char(c);
    for (int k = 0; k < 32; ++k) {
        if (kHigh[k] == c)
            return char(0x80 + k);
    }
    return '?';
}

char *encodeInto(char *d, QStringView text, bool lineBreaksAsBlanks)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Most of a large file is printable ASCII and Latin-1 letters, which
        // are written as the same byte: a zero high byte and bit 5 or 6 set
        // in the low one (the controls 0x00-0x1F and 0x80-0x9F have
        // neither). Eight are looked at together where the processor can;
        // the plain ones at the start are kept, the first other one is
        // decided below. There is room for eight: d never runs ahead of i.
        if (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const __m128i zero = _mm_setzero_si128();
            const __m128i highZero = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(qint16(0xFF00))), zero);
            const __m128i noBits56 = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(0x0060)), zero);
            const unsigned plain = unsigned(_mm_movemask_epi8(_mm_andnot_si128(noBits56, highZero)));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
            if (plain == 0xFFFF) {
                d += 8;
                i += 8;
                continue;
            }
            const int run = qCountTrailingZeroBits(~plain) / 2;
            d += run;
            i += run;
        }
#endif
        const char16_t c = s[i];
        if ((c >= 0x20 && c < 0x80) || (c >= 0xA0 && c <= 0xFF)) {
            *d++ = char(c);
        } else if (c < 0x20) {
            *d++ = (lineBreaksAsBlanks && (c == '\r' || c == '\n')) ? ' ' : char(c);
        } else {
            // A surrogate pair is one character: one replacement for it.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                ++i;
            *d++ = encodeHigh(c);
        }
        ++i;
    }
    return d;
}

void appendEncoded(QByteArray &out, QStringView text, bool lineBreaksAsBlanks)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *end = encodeInto(out.data() + start, text, lineBreaksAsBlanks);
    out.resize(end - out.constData());
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

bool canEncode(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF) || encodeHigh(u) != '?';
}

int unencodableCount(QStringView text)
{
    int count = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (canEncode(c))
            continue;
        ++count;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return count;
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!canEncode(text.at(i)))
            return i;
    }
    return -1;
}

void Unencodable::add(QStringView text)
{
    const int k = unencodableCount(text);
    if (k == 0)
        return;
    if (count == 0)
        example = text.toString();
    count += k;
}

QString decode(const QByteArray &bytes, bool dropCarriageReturns)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    qsizetype w = 0;
    const char *src = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
#endif
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes are looked at together: those up to the first CR to
        // drop or byte above 0x7F become the character of the same number.
        // There is room for sixteen: w never runs ahead of i.
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            const __m128i crs = dropCarriageReturns ? _mm_cmpeq_epi8(v, cr) : zero;
            const unsigned other = unsigned(_mm_movemask_epi8(_mm_or_si128(v, crs)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + w), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + w + 8), _mm_unpackhi_epi8(v, zero));
            if (other == 0) {
                w += 16;
                i += 16;
                continue;
            }
            const int run = qCountTrailingZeroBits(other);
            w += run;
            i += run;
        }
#endif
        const uchar b = uchar(src[i++]);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            d[w++] = QChar(kHigh[b - 0x80]);
        else if (b != '\r' || !dropCarriageReturns)
            d[w++] = QChar(b); // undefined bytes keep their C1 control code
    }
    out.truncate(w);
    return out;
}

} // namespace cp1252
