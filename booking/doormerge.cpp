// Replaying the journals of every desk into the bookings: the part of the
// door's rules that reads what the doors did.
#include "concertdoor.h"

#include "admissionjournal.h"
#include "register.h"
#include "ticketcode.h"

#include <algorithm>
#include <vector>

namespace {

struct Merge
{
    BookingState &s;
    const std::function<QString(int)> &seatName;
    QStringList problems;

    bool isVisitorIndex(int index) const { return index >= 1 && index < s.visitors.size(); }
    double categoryPrice(int category) const
    {
        return category >= 1 && category <= 3 ? s.categoryPrices[std::size_t(category - 1)] : 0.0;
    }
    void admission(const AdmissionEvent &e);
    void sale(const AdmissionEvent &e);
    void cancellation(const AdmissionEvent &e);
};

void Merge::admission(const AdmissionEvent &e)
{
    if (e.action == AdmissionEvent::TakenBack) {
        s.admitted.remove(e.seat);
        return;
    }
    // Only while the seat is still the admitted visitor's: a seat freed or
    // given to another since is not in.
    if (s.admitted.contains(e.seat) || s.seats.at(e.seat).visitorId != e.visitor)
        return;
    s.admitted.insert(e.seat, e.time.toMSecsSinceEpoch());
    // Another door let in the seat's earlier holder while this one sold it:
    // two people for one seat, to be settled by hand.
    const qint32 holder = s.seats.at(e.seat).visitorId;
    const bool soldHere = std::any_of(s.doorSales.cbegin(), s.doorSales.cend(),
                                      [holder](const DoorSale &d) { return d.visitor == holder; });
    if (soldHere && holder != e.visitor)
        problems.append(QStringLiteral("Konflikt: %1 wurde an der Abendkasse verkauft und an einer anderen Tür für "
                                       "Besucher Nr. %2 eingelassen – bitte von Hand klären")
                            .arg(seatName(e.seat))
                            .arg(e.visitor));
}

void Merge::cancellation(const AdmissionEvent &e)
{
    const auto known = std::find_if(s.doorSales.begin(), s.doorSales.end(),
                                    [&e](const DoorSale &d) { return d.key == e.sale.key; });
    if (known == s.doorSales.end())
        return;
    const qint32 id = known->visitor;
    const bool given = known->payment == DoorSale::Free;
    s.doorSales.erase(known);
    for (int seat : e.seats) {
        if (seat < s.seats.size() && s.seats.at(seat).visitorId == id) {
            s.seats[seat].visitorId = 0;
            // A seat given away is back at its category's price.
            if (given)
                s.seats[seat].price = float(categoryPrice(s.seats.at(seat).category));
            s.admitted.remove(seat);
        }
    }
    // The visitor made for the sale goes with it, unless it holds seats still.
    if (ConcertDoor::seatsOfNumber(s.seats, id).isEmpty()) {
        const int index = visitorIndexById(s.visitors, id);
        if (isVisitorIndex(index))
            s.visitors.removeAt(index);
    }
}

void Merge::sale(const AdmissionEvent &e)
{
    const auto known = std::find_if(s.doorSales.begin(), s.doorSales.end(),
                                    [&e](const DoorSale &d) { return d.key == e.sale.key; });
    const qint64 when = e.time.toMSecsSinceEpoch();
    if (known != s.doorSales.end()) {
        // In the file already: its seats are in.
        for (int seat : e.seats) {
            if (seat < s.seats.size() && s.seats.at(seat).visitorId == known->visitor && !s.admitted.contains(seat))
                s.admitted.insert(seat, when);
        }
        return;
    }
    // Sold at a desk whose file this is not (or not yet): taken over when
    // every seat is still free here; otherwise two people hold the seat.
    for (int seat : e.seats) {
        if (seat >= s.seats.size()) {
            problems.append(QStringLiteral("Konflikt: Verkauf an der Abendkasse (%1) nennt einen Platz, den es nicht "
                                           "gibt – nicht übernommen")
                                .arg(e.name));
            return;
        }
        const qint32 holder = s.seats.at(seat).visitorId;
        if (holder != 0 || s.admitted.contains(seat)) {
            const int index = visitorIndexById(s.visitors, holder);
            const QString other = isVisitorIndex(index) && !s.visitors.at(index).name.isEmpty()
                ? QStringLiteral("„%1“").arg(s.visitors.at(index).name)
                : QStringLiteral("Besucher Nr. %1").arg(holder);
            problems.append(QStringLiteral("Konflikt: %1 wurde an der Abendkasse an „%2“ verkauft, ist aber schon an %3 "
                                           "vergeben oder eingelassen – Verkauf nicht übernommen, bitte von Hand klären")
                                .arg(seatName(seat), e.name, other));
            return;
        }
    }
    Visitor v;
    v.id = ConcertDoor::unusedNumber(s, e.visitor);
    v.name = e.name;
    s.visitors.append(v);
    DoorSale made = e.sale;
    made.visitor = v.id;
    s.doorSales.append(made);
    for (int seat : e.seats) {
        s.seats[seat].visitorId = v.id;
        if (made.payment == DoorSale::Free)
            s.seats[seat].price = 0;
        s.admitted.insert(seat, when);
    }
}

} // namespace

QStringList ConcertDoor::merge(BookingState &state, const QString &dataFile,
                               const std::function<QString(int)> &seatName) const
{
    Merge m{state, seatName, {}};
    // Every desk's lines in the order of their times, each desk's own in the
    // order it wrote them (its clock may have been set back in between).
    std::vector<QVector<AdmissionEvent>> desks;
    for (const QString &path : admissionjournal::journalsOf(dataFile)) {
        admissionjournal::Contents contents;
        QString error;
        if (!admissionjournal::read(path, &contents, &error)) {
            m.problems.append(error);
            continue;
        }
        m.problems.append(contents.problems);
        QVector<AdmissionEvent> own;
        for (const AdmissionEvent &e : std::as_const(contents.events)) {
            // A journal left by another concert under the same name is not this one's.
            if (ticketcode::parse(e.code).concertId == state.concertId && e.seat < state.seats.size())
                own.append(e);
        }
        desks.push_back(std::move(own));
    }
    std::vector<qsizetype> next(desks.size(), 0);
    for (;;) {
        // The earliest next line of any desk; of equal times the first desk's.
        int pick = -1;
        for (int d = 0; d < int(desks.size()); ++d) {
            if (next[d] < desks[d].size()
                && (pick < 0 || desks[d].at(next[d]).time < desks[pick].at(next[pick]).time))
                pick = d;
        }
        if (pick < 0)
            break;
        const AdmissionEvent &e = desks[pick].at(next[pick]++);
        if (e.action == AdmissionEvent::SaleCancelled)
            m.cancellation(e);
        else if (e.action == AdmissionEvent::Sold)
            m.sale(e);
        else
            m.admission(e);
    }
    return m.problems;
}
