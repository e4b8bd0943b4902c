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

// The width of one column whose texts are read one by one, text(0) to
// text(rowCount - 1): the widest of them and of the header, plus margin.
int fittedColumnWidth(int rowCount, const std::function<const QString &(int row)> &text,
                      const QString &header, const std::function<int(const QString &)> &textWidth,
                      int margin);
