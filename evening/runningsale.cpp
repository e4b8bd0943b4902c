/*
 * Gathers the seats of a door sale under way and asks the Concert callbacks, at each call, whether
 * a seat is still sellable, what it is named and what it costs. add and remove change the
 * ascending seat list, dropTaken prunes seats sold elsewhere, and confirm hands the seats on and
 * empties the sale.
 */
#include "runningsale.h"

#include "bestseats.h"

#include "numformat.h"

#include <QLocale>

#include <algorithm>

using numformat::seatCount;

RunningSale::RunningSale(Concert concert)
    : m_concert(std::move(concert))
{
}

bool RunningSale::add(int seat, bool fromPlan)
{
    if (!m_concert.isSellable(seat))
        return false;
    // Sorting after each new seat keeps seats() ascending and free of duplicates.
    if (!m_seats.contains(seat)) {
        m_seats.append(seat);
        std::sort(m_seats.begin(), m_seats.end());
    }
    // Once a seat came from the plan, the sale prints tickets until clear, even if that seat is
    // removed again.
    m_fromPlan = m_fromPlan || fromPlan;
    return true;
}

void RunningSale::remove(int seat)
{
    m_seats.removeAll(seat);
}

void RunningSale::clear()
{
    m_seats.clear();
    m_fromPlan = false;
}

QStringList RunningSale::dropTaken()
{
    QStringList gone;
    for (int seat : std::as_const(m_seats)) {
        if (!m_concert.isSellable(seat))
            gone << m_concert.seatName(seat);
    }
    if (!gone.isEmpty())
        m_seats.removeIf([this](int seat) { return !m_concert.isSellable(seat); });
    return gone;
}

QString RunningSale::text(const QStringList &dropped) const
{
    QStringList seats;
    for (int seat : m_seats)
        seats << QStringLiteral("%1 (%2)").arg(m_concert.seatName(seat), numformat::euroText(m_concert.cashPrice({seat})));
    // The sum comes from one cashPrice call for all seats, not from adding the single prices.
    QString text = seats.join(QStringLiteral(", ")) + QLatin1Char('\n')
        + QStringLiteral("Summe: %1 (%2)").arg(numformat::euroText(m_concert.cashPrice(m_seats)), seatCount(int(m_seats.size())));
    if (!dropped.isEmpty())
        text += QStringLiteral("\nInzwischen vergeben: %1").arg(dropped.join(QStringLiteral(", ")));
    return text;
}

QString RunningSale::allTakenHeadline()
{
    return QStringLiteral("Inzwischen vergeben, nicht verkauft:");
}

QVector<int> RunningSale::bestSeatsToAdd(const SeatTable &seats, int count, int category) const
{
    SeatTable taken = seats;
    // Marks the sale's seats with visitor -1 on a copy and skips out-of-range seats, so the
    // caller's table stays unchanged.
    for (int seat : m_seats) {
        if (seat >= 0 && seat < taken.size())
            taken[seat].visitorId = -1;
    }
    return bestseats::find(taken, count, category);
}

QString RunningSale::noBestSeatsHeadline(int count)
{
    return QStringLiteral("Keine %1 freien Plätze nebeneinander").arg(count);
}

RunningSale::Handover RunningSale::confirm(const QString &name)
{
    // The handover is copied before clear resets the seats and the print flag.
    Handover handover{m_seats, name, m_fromPlan};
    clear();
    return handover;
}
