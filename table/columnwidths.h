#pragma once

#include <QStringList>
#include <QVector>

#include <functional>

// Width of each logical column of the table: the widest of its own cell
// texts and its header, plus margin, so no column is cut and none is widened
// by its neighbours. textWidth measures a text in the grid's font. There is
// one width per header, or more if rows hold more cells.
QVector<int> fittedColumnWidths(const QVector<QStringList> &rows, const QStringList &headers,
                                const std::function<int(const QString &)> &textWidth,
                                int margin);

// The width of one column whose texts are handed over one by one: eachText
// calls its argument with each text of the column (a text many cells hold
// may come once). The widest of them and of the header, plus margin.
using TextVisitor = std::function<void(const QString &)>;
int fittedColumnWidth(const std::function<void(const TextVisitor &)> &eachText, const QString &header,
                      const std::function<int(const QString &)> &textWidth, int margin);
