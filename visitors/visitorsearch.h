#pragma once

#include "visitor.h"
#include "seat.h"

#include <QString>
#include <QVector>

// Finding visitors as the operator types: a visitor matches when the typed
// text stands in its name, place or remark, or names one of its seats as the
// operator reads them ("Reihe 3 Platz 5"). Case and accents do not count:
// "muller", "mueller" and "MÜLLER" all find "Müller", "strasse" finds
// "Straße". Several words match a visitor whose name, place and remark hold
// each of them somewhere ("anna husum" finds "Meier, Anna" from Husum). A
// number typed stands for a whole number: "Reihe 1" does not find a seat in
// row 13.
namespace visitorsearch {

// The text reduced for comparing: lower case, without accents, "ß" as
// "ss", blanks collapsed. With expandUmlauts, "ä", "ö" and "ü" become
// "ae", "oe" and "ue" (the way a name is written without umlauts).
QString fold(const QString &text, bool expandUmlauts = false);

} // namespace visitorsearch

// The indexes (1..last, in list order) of the visitors matching the typed
// text. A text of blanks alone, or none, matches no one: the search list
// then stays empty.
QVector<int> searchVisitors(const VisitorList &visitors, const SeatTable &seats, const QString &typed);
