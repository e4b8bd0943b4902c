#include "textcodec.h"

#include <QHash>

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

void appendEncoded(QByteArray &out, QStringView text, bool lineBreaksAsBlanks)
{
    // Written straight into the grown buffer: saving large lists spends its
    // time here.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *d = out.data() + start;
    const QChar *s = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            d[w++] = (lineBreaksAsBlanks && (c == '\r' || c == '\n')) ? ' ' : char(c);
            continue;
        }
        // A surrogate pair is one character: one replacement for it.
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            ++i;
        d[w++] = c == 0 ? '?' : encodeHigh(c);
    }
    out.resize(start + w);
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            d[i] = QChar(kHigh[b - 0x80]);
        else
            d[i] = QChar(b); // undefined bytes keep their C1 control code
    }
    return out;
}

} // namespace cp1252
