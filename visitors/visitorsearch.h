#pragma once

#include "visitor.h"
#include "seat.h"

#include <QHash>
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

namespace visitorsearch {

// Where a list of found visitors drops down, and so how its lines read.
enum class ListFor {
    Visitors, // "Verwaltung": "Meier, Anna (Husum) – 2 Plätze", up to 100
    Door,     // "Einlass": "Meier, Anna – 2 Plätze – 1 eingelassen", up to 50
};

// A line of the list: the visitor's index and how the line names it.
struct Line
{
    int index = 0;
    QString text;
};

// The visitors matching typed (as searchVisitors finds them), as the list
// shows them: the name, or "Nr. 12" without one, and the seats booked. The
// list is for choosing, not for reading: beyond its length the operator
// types on. At the door, admitted (seat index -> when it was admitted, 0
// for not) says how many of a visitor's seats are in already.
QVector<Line> listLines(const VisitorList &visitors, const SeatTable &seats, const QString &typed, ListFor list,
                        const QHash<int, qint64> &admitted = {});

} // namespace visitorsearch
