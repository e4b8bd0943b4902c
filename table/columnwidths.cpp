/*
 * Takes the widest of the header and the column's non-empty texts under textWidth, and adds margin
 * once, so nothing to measure gives margin alone.
 */
#include "columnwidths.h"

#include <algorithm>

int fittedColumnWidth(const std::function<void(const TextVisitor &)> &eachText, const QString &header,
                      const std::function<int(const QString &)> &textWidth, int margin)
{
    int width = header.isEmpty() ? 0 : textWidth(header);
    eachText([&width, &textWidth](const QString &text) {
        if (!text.isEmpty())
            width = std::max(width, textWidth(text));
    });
    return width + margin;
}
