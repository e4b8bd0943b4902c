#include "columnwidths.h"

#include <algorithm>

QVector<int> fittedColumnWidths(const QVector<QStringList> &rows, const QStringList &headers,
                                const std::function<int(const QString &)> &textWidth,
                                int margin)
{
    int columns = int(headers.size());
    for (const QStringList &row : rows)
        columns = std::max(columns, int(row.size()));

    QVector<int> widths(columns, 0);
    auto widen = [&](int c, const QString &text) {
        if (!text.isEmpty()) // empty cells are frequent and measure 0
            widths[c] = std::max(widths[c], textWidth(text));
    };
    for (int c = 0; c < headers.size(); ++c)
        widen(c, headers.at(c));
    for (const QStringList &row : rows) {
        for (int c = 0; c < row.size(); ++c)
            widen(c, row.at(c));
    }
    for (int &w : widths)
        w += margin;
    return widths;
}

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
