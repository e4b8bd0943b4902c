#include "register.h"

#include "numformat.h"

#include <limits>
#include <QSet>

int GetGastIdx(const PersonList &persons, int nr)
{
    for (int i = 0; i < persons.size(); ++i) {
        if (persons.at(i).Id == nr)
            return i;
    }
    return 0;
}

void DeletePerson(PersonList &persons, SeatTable &seats, int n)
{
    if (n < 1 || n >= persons.size())
        return;
    const qint32 id = persons.at(n).Id;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).GastNr == id)
            seats[i].GastNr = 0;
    }
    persons.removeAt(n);
}

int newVisitorId(const PersonList &persons, int newIndex)
{
    bool taken = false;
    qint32 highest = std::numeric_limits<qint32>::min();
    for (int i = 1; i < persons.size(); ++i) {
        const qint32 id = persons.at(i).Id;
        taken = taken || id == newIndex;
        highest = qMax(highest, id);
    }
    if (!taken)
        return newIndex;
    // taken implies highest >= newIndex, so one above it is free.
    if (highest < std::numeric_limits<qint32>::max())
        return highest + 1;
    // The top number is in use: take the lowest positive one that is free.
    QSet<qint32> used;
    for (int i = 1; i < persons.size(); ++i)
        used.insert(persons.at(i).Id);
    qint32 candidate = 1;
    while (used.contains(candidate))
        ++candidate;
    return candidate;
}

QStringList reservedSeatLines(const PersonList &persons, const SeatTable &seats, int idx)
{
    QStringList lines;
    lines << QStringLiteral("Reihe Platz Kategorie  Preis €");
    if (idx < 0 || idx >= persons.size())
        return lines;
    const qint32 id = persons.at(idx).Id;
    for (int i = 1; i < seats.size(); ++i) {
        const TPlatz &s = seats.at(i);
        if (s.GastNr > 0 && s.GastNr == id) {
            lines << QString::asprintf("%2d     %2d      %2d      ", s.Reihe, s.PlatzNr, s.Kategorie)
                         + numformat::fixed(double(s.Preis), 6, 2);
        }
    }
    return lines;
}
