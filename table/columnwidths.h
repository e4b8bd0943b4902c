#pragma once

#include <QString>

#include <functional>

// The width of one column whose texts are handed over one by one: eachText
// calls its argument with each text of the column (a text many cells hold
// may come once). The widest of them and of the header, plus margin.
using TextVisitor = std::function<void(const QString &)>;
int fittedColumnWidth(const std::function<void(const TextVisitor &)> &eachText, const QString &header,
                      const std::function<int(const QString &)> &textWidth, int margin);
