#include "register.h"

#include "numformat.h"

#include <limits>
#include <QSet>

int visitorIndexById(const VisitorList &visitors, int nr)
{
    for (int i = 0; i < visitors.size(); ++i) {
        if (visitors.at(i).id == nr)
            return i;
    }
    return 0;
}

void removeVisitor(VisitorList &visitors, SeatTable &seats, int n)
{
    if (n < 1 || n >= visitors.size())
        return;
    const qint32 id = visitors.at(n).id;
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).visitorId == id)
            seats[i].visitorId = 0;
    }
    visitors.removeAt(n);
}

int newVisitorId(const VisitorList &visitors, int newIndex)
{
    bool taken = false;
    qint32 highest = std::numeric_limits<qint32>::min();
    for (int i = 1; i < visitors.size(); ++i) {
        const qint32 id = visitors.at(i).id;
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
    for (int i = 1; i < visitors.size(); ++i)
        used.insert(visitors.at(i).id);
    qint32 candidate = 1;
    while (used.contains(candidate))
        ++candidate;
    return candidate;
}

QStringList reservedSeatLines(const VisitorList &visitors, const SeatTable &seats, int idx)
{
    QStringList lines;
    lines << QStringLiteral("Reihe Platz Kategorie  Preis €");
    if (idx < 0 || idx >= visitors.size())
        return lines;
    const qint32 id = visitors.at(idx).id;
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &s = seats.at(i);
        if (s.visitorId > 0 && s.visitorId == id) {
            lines << QString::asprintf("%2d     %2d      %2d      ", s.row, s.number, s.category)
                         + numformat::fixed(double(s.price), 6, 2);
        }
    }
    return lines;
}

// Numbers for visitors appended after the list: each its index where no
// visitor holds that number and no seat is booked under it, else one above
// the highest in use, so no appended visitor ever gets a booking.
void numberAppendedVisitors(VisitorList &visitors, int first, const SeatTable &seats)
{
    QSet<qint32> used;
    qint32 highest = 0;
    const auto use = [&](qint32 id) {
        used.insert(id);
        highest = qMax(highest, id);
    };
    for (int i = 1; i < first; ++i)
        use(visitors.at(i).id);
    for (int i = 1; i < seats.size(); ++i)
        use(seats.at(i).visitorId);
    for (int i = first; i < visitors.size(); ++i) {
        qint32 id = i;
        if (used.contains(id)) {
            id = highest < std::numeric_limits<qint32>::max() ? highest + 1 : 1;
            while (used.contains(id))
                ++id;
        }
        visitors[i].id = id;
        use(id);
    }
}
