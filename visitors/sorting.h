#pragma once

#include "visitor.h"

#include <QCollator>

// Both sorts order the visitors 1..last in place with the same quicksort
// (pivot from the middle of the range, not stable); the placeholder stays at
// index 0 and no record changes. If follow is given and holds a visitor
// index, it is moved to the new index of that same visitor, so the visitor
// shown stays the current one.

// By name under the collator; an empty name comes before any other.
void sortVisitorsByName(VisitorList &visitors, const QCollator &collator, int *follow = nullptr);

// The order "Kartendruck" prints the visitors' tickets in: their indices
// 1..last in name order as sortVisitorsByName puts them; the list itself
// keeps its order.
QVector<int> ticketOrder(const VisitorList &visitors, const QCollator &collator);

// By number, ascending.
void sortVisitorsById(VisitorList &visitors, int *follow = nullptr);
