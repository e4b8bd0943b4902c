#include "textwidths.h"

#include <cmath>

namespace {

// Characters below Hebrew (U+0590): Latin, Greek, Cyrillic, Armenian and
// their accents, all drawn one glyph after the other.
constexpr char16_t FirstShaped = 0x0590;

} // namespace

TextWidths::TextWidths(const QFont &font)
    : m_metrics(font)
    , m_advances(FirstShaped, -1.0)
{
}

int TextWidths::operator()(const QString &text)
{
    qreal width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= FirstShaped)
            return int(std::ceil(m_metrics.horizontalAdvance(text)));
        qreal &advance = m_advances[u];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(c);
        width += advance;
    }
    return int(std::ceil(width));
}
