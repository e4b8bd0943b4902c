/*
 * Counts visitor numbers held by several visitors and booked seats whose number no visitor holds,
 * and turns these into operator texts. readingNote joins both counts into one status line;
 * isShared and sharedNumberQuestion cover the visitor about to be deleted. Entry 0 of both lists
 * is skipped throughout.
 */
#include "visitornumbers.h"

#include <QHash>
#include <QSet>

namespace visitornumbers {

int duplicateCount(const VisitorList &visitors)
{
    QHash<qint32, int> seen;
    seen.reserve(visitors.size());
    int duplicates = 0;
    for (qsizetype i = 1; i < visitors.size(); ++i) {
        // The count reaches 2 only once per number, so an id held three times still adds 1.
        if (++seen[visitors.at(i).id] == 2)
            ++duplicates;
    }
    return duplicates;
}

int seatsOfNoVisitor(const VisitorList &visitors, const SeatTable &seats)
{
    // A set of the held numbers gives one lookup per seat.
    QSet<qint32> numbers;
    numbers.reserve(visitors.size());
    for (qsizetype i = 1; i < visitors.size(); ++i)
        numbers.insert(visitors.at(i).id);
    int count = 0;
    for (qsizetype i = 1; i < seats.size(); ++i) {
        const qint32 visitor = seats.at(i).visitorId;
        if (visitor > 0 && !numbers.contains(visitor))
            ++count;
    }
    return count;
}

bool isShared(const VisitorList &visitors, int index)
{
    // The placeholder at 0 and any out-of-range index share with nobody.
    if (index < 1 || index >= visitors.size())
        return false;
    const qint32 id = visitors.at(index).id;
    for (qsizetype i = 1; i < visitors.size(); ++i) {
        if (i != index && visitors.at(i).id == id)
            return true;
    }
    return false;
}

QString readingNote(const VisitorList &visitors, const SeatTable &seats)
{
    QStringList parts;
    const int duplicates = duplicateCount(visitors);
    if (duplicates == 1)
        parts << QStringLiteral("1 Besuchernummer kommt doppelt vor");
    else if (duplicates > 1)
        parts << QStringLiteral("%1 Besuchernummern kommen doppelt vor").arg(duplicates);
    const int orphans = seatsOfNoVisitor(visitors, seats);
    if (orphans == 1)
        parts << QStringLiteral("1 Platz gehört keinem Besucher");
    else if (orphans > 1)
        parts << QStringLiteral("%1 Plätze gehören keinem Besucher").arg(orphans);
    // Empty when both counts are zero.
    return parts.join(QStringLiteral("; "));
}

QString sharedNumberQuestion(const VisitorList &visitors, int index)
{
    // An out-of-range index falls back to id 0. The loop keeps going past holders with an empty
    // name and stops at the first other holder with a non-empty one, so with three holders only
    // one name appears.
    const qint32 id = index >= 1 && index < visitors.size() ? visitors.at(index).id : 0;
    QString other;
    for (qsizetype i = 1; i < visitors.size() && other.isEmpty(); ++i) {
        if (i != index && visitors.at(i).id == id)
            other = visitors.at(i).name;
    }
    return QStringLiteral("Die Besuchernummer %1 hat auch „%2“. Die Plätze dieser Nummer können auch zu „%2“ "
                          "gehören und werden beim Löschen frei. Trotzdem löschen?")
        .arg(id)
        .arg(other);
}

} // namespace visitornumbers
