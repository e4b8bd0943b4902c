/*
 * Builds the question shown before the seating is switched. reseat::lostSeats lists, per visitor,
 * the booked seats that the target variant lacks, and the text counts all of them and names those
 * visitors through visitorLabel.
 */
#include "reseatquestion.h"

#include "halllayout.h"
#include "register.h"
#include "reseating.h"

#include <QStringList>

namespace {

constexpr int NamedVisitors = 5;

} // namespace

QString visitorLabel(const VisitorList &visitors, qint32 visitorId)
{
    const int index = visitorIndexById(visitors, visitorId);
    // Index 0 means no visitor holds the number. simplified() makes a name of blanks only empty,
    // so it also falls back to "Nr.".
    const QString name = index > 0 ? visitors.at(index).name.simplified() : QString();
    return name.isEmpty() ? QStringLiteral("Nr. %1").arg(visitorId) : name;
}

QString reseatQuestion(const VisitorList &visitors, const SeatTable &seats, int targetVariant)
{
    const QVector<reseat::VisitorMoves> lost = reseat::lostSeats(seats, targetVariant);
    if (lost.isEmpty())
        return QString();
    int count = 0;
    QStringList named;
    for (const reseat::VisitorMoves &v : lost) {
        count += int(v.moves.size());
        // Every lost seat is counted, but only the first five visitors are named: with eight,
        // three go to "… und 3 weitere".
        if (named.size() < NamedVisitors)
            named << QStringLiteral("%1 (%2)").arg(visitorLabel(visitors, v.visitorId)).arg(v.moves.size());
    }
    QString list = named.join(QStringLiteral(", "));
    if (lost.size() > NamedVisitors)
        list += QStringLiteral(" … und %1 weitere").arg(lost.size() - NamedVisitors);
    const QString seatsText = count == 1 ? QStringLiteral("1 gebuchten Platz")
                                         : QStringLiteral("%1 gebuchte Plätze").arg(count);
    return QStringLiteral("%1 gibt es in „%2“ nicht: %3").arg(seatsText, hall::variantName(targetVariant), list);
}
