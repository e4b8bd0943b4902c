#pragma once

#include <QCollator>
#include <QStringList>
#include <QVector>

// Sorts the rows ascending by the texts of the given logical column; whole
// rows move. Empty texts (also a column the row does not have) come before
// all others, non-empty texts follow the collator. Rows with equal keys keep
// their order.
void sortGridRows(QVector<QStringList> &rows, int column, const QCollator &collator);

// The order sortGridRows puts rows in, from the texts of the sort column alone:
// the row indices in their new order.
QVector<int> sortedOrder(const QStringList &keys, const QCollator &collator);
