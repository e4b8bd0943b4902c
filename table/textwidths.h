#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <vector>

// Measures the many short texts of a table quickly, for fitting its columns:
// a text's width is taken as the sum of its characters' advances in the
// font, each character measured once, rounded up. For the letters of
// names (Latin, Greek, Cyrillic) that sum differs from the drawn width
// only by kerning and rounding, a pixel or two; measuring every text whole
// costs a hundred times more. A text holding any other character is
// measured whole, as its script may join or reshape characters.
class TextWidths
{
public:
    explicit TextWidths(const QFont &font);

    int operator()(const QString &text);

private:
    QFontMetricsF m_metrics;
    std::vector<qreal> m_advances; // by character, below the first shaped script; < 0 until measured
};
