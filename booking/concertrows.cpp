/*
 * Converts a booking state into keyed rows (settings, seat prices, bookings, visitors, admissions,
 * sales) and back, and works out which rows differ between two such snapshots. diff builds a
 * RowChange; holds checks that each row it touches still matches one side; with writes that side
 * into a copy of the rows. For settings and visitors, holds and with look only at the fields that
 * differ between the change's two sides, so another desk's edit to an untouched field neither
 * conflicts nor is overwritten. append joins successive changes into one, and documentChange turns
 * a change into the parts and indices a view must refresh. Prices are compared by whole cents
 * throughout.
 */
#include "concertrows.h"

#include "halllayout.h"
#include "price.h"
#include "register.h"

#include <algorithm>

namespace {

// Two amounts that give the same cent value count as equal, so float and double copies of one
// price do not show up as a change.
bool samePrice(double a, double b)
{
    return price::toCents(a) == price::toCents(b);
}

// The settings' fields a change sets: those that differ between its sides.
struct SettingsFields
{
    // One flag per title line: index 0 for title1, index 1 for title2.
    bool titles[2] = {false, false};
    bool concertId = false, variant = false;
    // One flag per category price, in the order of categoryPrices.
    bool prices[3] = {false, false, false};
};

// Marks each settings field that differs between a and b; holds, with and documentChange then look
// only at the marked fields.
SettingsFields changedFields(const ConcertSettings &a, const ConcertSettings &b)
{
    SettingsFields f;
    f.titles[0] = a.title1 != b.title1;
    f.titles[1] = a.title2 != b.title2;
    f.concertId = a.concertId != b.concertId;
    f.variant = a.variant != b.variant;
    for (std::size_t k = 0; k < 3; ++k)
        f.prices[k] = !samePrice(a.categoryPrices[k], b.categoryPrices[k]);
    return f;
}

// Only marked fields are compared. For example, with only prices[1] set, a title another desk
// changed still holds, while a differing second category price fails.
bool settingsHold(const ConcertSettings &now, const ConcertSettings &want, const SettingsFields &f)
{
    if ((f.titles[0] && now.title1 != want.title1) || (f.titles[1] && now.title2 != want.title2)
        || (f.concertId && now.concertId != want.concertId) || (f.variant && now.variant != want.variant))
        return false;
    for (std::size_t k = 0; k < 3; ++k) {
        if (f.prices[k] && !samePrice(now.categoryPrices[k], want.categoryPrices[k]))
            return false;
    }
    return true;
}

// Copies only the marked fields, so edits to other settings fields already in into stay as they
// are.
void putSettings(ConcertSettings &into, const ConcertSettings &from, const SettingsFields &f)
{
    if (f.titles[0])
        into.title1 = from.title1;
    if (f.titles[1])
        into.title2 = from.title2;
    if (f.concertId)
        into.concertId = from.concertId;
    if (f.variant)
        into.variant = from.variant;
    for (std::size_t k = 0; k < 3; ++k) {
        if (f.prices[k])
            into.categoryPrices[k] = from.categoryPrices[k];
    }
}

// A visitor's fields a change sets; a row that comes or goes sets all of
// them but its place in the list, which others' rows coming and going move.
struct VisitorFields
{
    // A row that comes or goes keeps these defaults, because changedFields compares fields only
    // when both sides are present.
    bool name = true, place = true, remark = true, position = false;
};

// With both sides present, marks only the fields that differ; for an added or removed visitor,
// every text field stays marked and position stays unmarked.
VisitorFields changedFields(const RowEdit<VisitorRow> &e)
{
    VisitorFields f;
    if (e.before && e.after) {
        f.name = e.before->visitor.name != e.after->visitor.name;
        f.place = e.before->visitor.place != e.after->visitor.place;
        f.remark = e.before->visitor.remark != e.after->visitor.remark;
        f.position = e.before->position != e.after->position;
    }
    return f;
}

// The place in the list is not checked: others' visitors coming and going
// move it, and the list's order is the last desk's that set it.
bool visitorHolds(const VisitorRow &now, const VisitorRow &want, const VisitorFields &f)
{
    return (!f.name || now.visitor.name == want.visitor.name) && (!f.place || now.visitor.place == want.visitor.place)
        && (!f.remark || now.visitor.remark == want.visitor.remark);
}

// The numbers of the visitors in both, in the order of their places.
QVector<qint32> orderOf(const QMap<qint32, VisitorRow> &rows, const QMap<qint32, VisitorRow> &other)
{
    // Holds pointers into rows, which stay valid because rows is not changed while they are in
    // use; only visitors whose number is also in other are taken.
    QVector<const VisitorRow *> list;
    for (const VisitorRow &v : rows) {
        if (other.contains(v.visitor.id))
            list.append(&v);
    }
    // Ties in position are broken by visitor number, so the order is fixed even when positions
    // repeat.
    std::stable_sort(list.begin(), list.end(), [](const VisitorRow *a, const VisitorRow *b) {
        return a->position != b->position ? a->position < b->position : a->visitor.id < b->visitor.id;
    });
    QVector<qint32> order;
    order.reserve(list.size());
    for (const VisitorRow *v : std::as_const(list))
        order.append(v->visitor.id);
    return order;
}

// Adds one RowEdit per key that differs. A key only in before gets an empty after, a key only in
// after gets an empty before, and a key in both is added only when same says the rows differ.
// Equal rows add nothing.
template<typename K, typename T>
void diffMap(const QMap<K, T> &before, const QMap<K, T> &after, QMap<K, RowEdit<T>> &out,
             const std::function<bool(const T &, const T &)> &same)
{
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto other = after.constFind(it.key());
        if (other == after.cend())
            out.insert(it.key(), RowEdit<T>{*it, std::nullopt});
        else if (!same(*it, *other))
            out.insert(it.key(), RowEdit<T>{*it, *other});
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            out.insert(it.key(), RowEdit<T>{std::nullopt, *it});
    }
}

// For a key both changes touch, the first before is kept and next's after is taken; a key only in
// next is copied whole. A row added and then removed therefore ends with neither side present.
template<typename K, typename T>
void appendMap(QMap<K, RowEdit<T>> &mine, const QMap<K, RowEdit<T>> &next)
{
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        auto own = mine.find(it.key());
        if (own == mine.end())
            mine.insert(it.key(), *it);
        else
            own->after = it->after;
    }
}

// Scalar rows: the row as the side says, present or not.
template<typename K, typename T>
bool mapHolds(const QMap<K, T> &rows, const QMap<K, RowEdit<T>> &edits, bool afterSide,
              const std::function<bool(const T &, const T &)> &same, K *failed)
{
    // Stops at the first key that does not match the chosen side and reports that key through
    // failed. An empty side requires the row to be absent.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const std::optional<T> &want = afterSide ? it->after : it->before;
        const auto now = rows.constFind(it.key());
        const bool ok = want ? now != rows.cend() && same(*now, *want) : now == rows.cend();
        if (!ok) {
            *failed = it.key();
            return false;
        }
    }
    return true;
}

template<typename K, typename T>
void putMap(QMap<K, T> &rows, const QMap<K, RowEdit<T>> &edits, bool afterSide)
{
    // An empty side removes the key; a present side inserts the whole row or overwrites it.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const std::optional<T> &want = afterSide ? it->after : it->before;
        if (want)
            rows.insert(it.key(), *want);
        else
            rows.remove(it.key());
    }
}

} // namespace

bool RowChange::isEmpty() const
{
    // seating is not checked, so a change that carries only a seating counts as empty.
    return !settings && prices.isEmpty() && bookings.isEmpty() && visitors.isEmpty() && admitted.isEmpty()
        && sales.isEmpty();
}

void RowChange::append(const RowChange &next)
{
    // Takes the latest step's seating.
    seating = next.seating;
    // Settings keep the first step's before and take next's after, just as the maps do.
    if (next.settings) {
        if (settings)
            settings->after = next.settings->after;
        else
            settings = next.settings;
    }
    appendMap(prices, next.prices);
    appendMap(bookings, next.bookings);
    appendMap(visitors, next.visitors);
    appendMap(admitted, next.admitted);
    appendMap(sales, next.sales);
}

namespace concertrows {

bool sameSettings(const ConcertSettings &a, const ConcertSettings &b)
{
    const SettingsFields f = changedFields(a, b);
    // Equal exactly when no field differs, so prices count as equal when their cents match.
    return !(f.titles[0] || f.titles[1] || f.concertId || f.variant || f.prices[0] || f.prices[1] || f.prices[2]);
}

bool sameVisitor(const VisitorRow &a, const VisitorRow &b)
{
    // Position is compared too, so a visitor that only moved in the list still counts as changed.
    return a.visitor.id == b.visitor.id && a.visitor.name == b.visitor.name && a.visitor.place == b.visitor.place
        && a.visitor.remark == b.visitor.remark && a.position == b.position;
}

bool sameSale(const SaleRow &a, const SaleRow &b)
{
    // The offset from UTC is compared in addition to the time, so two times that differ only in
    // their offset count as different.
    return a.sale.key == b.sale.key && a.sale.visitor == b.sale.visitor && a.sale.payment == b.sale.payment
        && samePrice(a.sale.price, b.sale.price) && a.sale.time == b.sale.time
        && a.sale.time.offsetFromUtc() == b.sale.time.offsetFromUtc() && a.position == b.position;
}

// Seat and visitor lists are read from index 1, leaving index 0 out. Every seat gets a price row,
// but only seats with a nonzero visitorId get a booking row. A visitor's position is its list
// index and a sale's position is its index among the door sales.
ConcertRows fromState(const BookingState &state, const QString &title1, const QString &title2)
{
    ConcertRows rows;
    rows.settings.title1 = title1;
    rows.settings.title2 = title2;
    rows.settings.concertId = state.concertId;
    rows.settings.variant = state.variant;
    rows.settings.categoryPrices = state.categoryPrices;
    for (int i = 1; i < state.seats.size(); ++i) {
        const Seat &s = state.seats.at(i);
        rows.prices.insert(i, s.price);
        if (s.visitorId != 0)
            rows.bookings.insert(i, s.visitorId);
    }
    for (int i = 1; i < state.visitors.size(); ++i)
        rows.visitors.insert(state.visitors.at(i).id, VisitorRow{state.visitors.at(i), i});
    for (auto it = state.admitted.cbegin(); it != state.admitted.cend(); ++it)
        rows.admitted.insert(it.key(), it.value());
    for (int i = 0; i < state.doorSales.size(); ++i)
        rows.sales.insert(state.doorSales.at(i).key, SaleRow{state.doorSales.at(i), i});
    return rows;
}

// Lays out the seats for the seating with placeSeats, then takes each seat's price from the rows
// (keeping the laid-out price where the rows have none) and its booking (0 where none).
BookingState toState(const ConcertRows &rows, qint32 currentNumber)
{
    BookingState state;
    state.variant = rows.settings.variant;
    state.categoryPrices = rows.settings.categoryPrices;
    state.concertId = rows.settings.concertId;
    placeSeats(state.seats, state.variant);
    for (int i = 1; i < state.seats.size(); ++i) {
        state.seats[i].price = rows.prices.value(i, state.seats.at(i).price);
        state.seats[i].visitorId = rows.bookings.value(i, 0);
    }
    // Visitors are sorted by position, ties by number, and appended after the single element
    // VisitorList(1) starts with, so they take indices from 1 as fromState read them.
    QVector<VisitorRow> list = rows.visitors.values().toVector();
    std::stable_sort(list.begin(), list.end(), [](const VisitorRow &a, const VisitorRow &b) {
        return a.position != b.position ? a.position < b.position : a.visitor.id < b.visitor.id;
    });
    state.visitors = VisitorList(1);
    state.visitors.reserve(list.size() + 1);
    for (const VisitorRow &v : std::as_const(list))
        state.visitors.append(v.visitor);
    state.currentIndex = 0;
    for (int i = 1; i < state.visitors.size(); ++i) {
        if (state.visitors.at(i).id == currentNumber)
            state.currentIndex = i;
    }
    // If no visitor has currentNumber, the last one becomes current: with three visitors that is
    // index 3, and with none it is index 0.
    if (state.currentIndex == 0)
        state.currentIndex = int(state.visitors.size()) - 1;
    for (auto it = rows.admitted.cbegin(); it != rows.admitted.cend(); ++it)
        state.admitted.insert(it.key(), it.value());
    // Sales are sorted by position, ties by sale time.
    QVector<SaleRow> sales = rows.sales.values().toVector();
    std::stable_sort(sales.begin(), sales.end(), [](const SaleRow &a, const SaleRow &b) {
        return a.position != b.position ? a.position < b.position : a.sale.time < b.sale.time;
    });
    for (const SaleRow &s : std::as_const(sales))
        state.doorSales.append(s.sale);
    return state;
}

RowChange diff(const ConcertRows &before, const ConcertRows &afterRows)
{
    RowChange c;
    // Records the seating of the after side.
    c.seating = afterRows.settings.variant;
    // Only the order of the places counts: a visitor deleted or added moves
    // no one else's place, so a step touches the rows it is about. Visitors
    // added come after every place there is.
    ConcertRows after = afterRows;
    // When the visitors both snapshots share are in the same relative order, kept visitors take
    // back their old positions and added ones are numbered after the highest old position, in
    // their own order. For example, old positions 1, 2 and 5 give two added visitors 6 and 7. If
    // the shared order changed, after's positions stand as they are.
    if (orderOf(before.visitors, after.visitors) == orderOf(after.visitors, before.visitors)) {
        int top = 0;
        for (const VisitorRow &v : before.visitors)
            top = qMax(top, v.position);
        QVector<VisitorRow *> added;
        for (auto it = after.visitors.begin(); it != after.visitors.end(); ++it) {
            const auto old = before.visitors.constFind(it.key());
            if (old != before.visitors.cend())
                it->position = old->position;
            else
                added.append(&*it);
        }
        std::stable_sort(added.begin(), added.end(), [](const VisitorRow *a, const VisitorRow *b) {
            return a->position != b->position ? a->position < b->position : a->visitor.id < b->visitor.id;
        });
        for (VisitorRow *v : std::as_const(added))
            v->position = ++top;
    }
    if (!sameSettings(before.settings, after.settings))
        c.settings = RowEdit<ConcertSettings>{before.settings, after.settings};
    // Prices are compared by cents, so float rounding alone adds no edit.
    diffMap<int, float>(before.prices, after.prices, c.prices,
                        [](const float &a, const float &b) { return samePrice(a, b); });
    diffMap<int, qint32>(before.bookings, after.bookings, c.bookings,
                         [](const qint32 &a, const qint32 &b) { return a == b; });
    diffMap<qint32, VisitorRow>(before.visitors, after.visitors, c.visitors, sameVisitor);
    diffMap<int, qint64>(before.admitted, after.admitted, c.admitted,
                         [](const qint64 &a, const qint64 &b) { return a == b; });
    diffMap<QString, SaleRow>(before.sales, after.sales, c.sales, sameSale);
    return c;
}

bool holds(const ConcertRows &rows, const RowChange &change, bool afterSide, RowConflict *conflict)
{
    RowConflict found;
    // Records the table and key, copies them out when conflict is given, and returns false so that
    // each check can return its result directly.
    const auto fail = [&](RowConflict::Table table, qint64 key) {
        found.table = table;
        found.key = key;
        if (conflict)
            *conflict = found;
        return false;
    };
    if (change.settings) {
        // The chosen side is compared only on the fields that differ between the change's before
        // and after.
        const ConcertSettings &want = afterSide ? *change.settings->after : *change.settings->before;
        if (!settingsHold(rows.settings, want, changedFields(*change.settings->before, *change.settings->after)))
            return fail(RowConflict::Settings, 0);
    }
    // Shared by the three map checks; each writes to it only when it fails.
    int seat = 0;
    if (!mapHolds<int, float>(rows.prices, change.prices, afterSide,
                              [](const float &a, const float &b) { return samePrice(a, b); }, &seat))
        return fail(RowConflict::Price, seat);
    if (!mapHolds<int, qint32>(rows.bookings, change.bookings, afterSide,
                               [](const qint32 &a, const qint32 &b) { return a == b; }, &seat))
        return fail(RowConflict::Booking, seat);
    if (!mapHolds<int, qint64>(rows.admitted, change.admitted, afterSide,
                               [](const qint64 &a, const qint64 &b) { return a == b; }, &seat))
        return fail(RowConflict::Admission, seat);
    for (auto it = change.visitors.cbegin(); it != change.visitors.cend(); ++it) {
        const std::optional<VisitorRow> &want = afterSide ? it->after : it->before;
        const auto now = rows.visitors.constFind(it.key());
        // A present side needs the visitor to exist and to match in the fields the change sets;
        // position is never checked.
        const bool ok = want ? now != rows.visitors.cend() && visitorHolds(*now, *want, changedFields(*it))
                             : now == rows.visitors.cend();
        if (!ok)
            return fail(RowConflict::Visitor, it.key());
    }
    for (auto it = change.sales.cbegin(); it != change.sales.cend(); ++it) {
        const std::optional<SaleRow> &want = afterSide ? it->after : it->before;
        // Sales are checked only for presence: a sale must exist exactly when the chosen side has
        // one. The conflict key is the sale's visitor, taken from the chosen side or, when that
        // side is empty, from before.
        if (want.has_value() != rows.sales.contains(it.key()))
            return fail(RowConflict::Sale, want ? want->sale.visitor : it->before->sale.visitor);
    }
    return true;
}

ConcertRows with(const ConcertRows &rows, const RowChange &change, bool afterSide)
{
    // Works on a copy of rows. Maps are replaced row by row; settings and existing visitors are
    // changed only in the fields the change sets.
    ConcertRows out = rows;
    if (change.settings) {
        putSettings(out.settings, afterSide ? *change.settings->after : *change.settings->before,
                    changedFields(*change.settings->before, *change.settings->after));
    }
    putMap(out.prices, change.prices, afterSide);
    putMap(out.bookings, change.bookings, afterSide);
    putMap(out.admitted, change.admitted, afterSide);
    putMap(out.sales, change.sales, afterSide);
    for (auto it = change.visitors.cbegin(); it != change.visitors.cend(); ++it) {
        const std::optional<VisitorRow> &want = afterSide ? it->after : it->before;
        // An empty side removes the visitor; a visitor not yet in the rows is inserted whole.
        if (!want) {
            out.visitors.remove(it.key());
            continue;
        }
        auto now = out.visitors.find(it.key());
        if (now == out.visitors.end()) {
            out.visitors.insert(it.key(), *want);
            continue;
        }
        // An existing visitor is changed field by field, so a field another desk edited and this
        // change left alone survives.
        const VisitorFields f = changedFields(*it);
        if (f.name)
            now->visitor.name = want->visitor.name;
        if (f.place)
            now->visitor.place = want->visitor.place;
        if (f.remark)
            now->visitor.remark = want->visitor.remark;
        if (f.position)
            now->position = want->position;
    }
    return out;
}

DocumentChange documentChange(const RowChange &change, const BookingState &afterState)
{
    DocumentChange dc;
    if (change.settings) {
        const SettingsFields f = changedFields(*change.settings->before, *change.settings->after);
        if (f.titles[0] || f.titles[1])
            dc.what |= DocumentChange::Titles;
        if (f.concertId)
            dc.what |= DocumentChange::Identity;
        // A new seating refreshes every seat. Because Variant is set, dc.seats stays empty, which
        // means every seat.
        if (f.variant)
            dc.what |= DocumentChange::Variant | DocumentChange::Seats;
        if (f.prices[0] || f.prices[1] || f.prices[2])
            dc.what |= DocumentChange::Prices;
    }
    // Seats touched by prices or bookings set Seats. Admitted seats go into the same list below
    // but set Admissions instead.
    QVector<int> seats;
    for (auto it = change.prices.cbegin(); it != change.prices.cend(); ++it)
        seats.append(it.key());
    for (auto it = change.bookings.cbegin(); it != change.bookings.cend(); ++it)
        seats.append(it.key());
    if (!seats.isEmpty())
        dc.what |= DocumentChange::Seats;
    if (!change.admitted.isEmpty() || !change.sales.isEmpty())
        dc.what |= DocumentChange::Admissions;
    for (auto it = change.admitted.cbegin(); it != change.admitted.cend(); ++it)
        seats.append(it.key());
    bool list = false;
    for (auto it = change.visitors.cbegin(); it != change.visitors.cend(); ++it) {
        // A visitor that was added, removed or moved changes the list itself; only field edits are
        // refreshed by their index in afterState.
        if (!it->before || !it->after || it->before->position != it->after->position) {
            list = true;
            continue;
        }
        const int index = visitorIndexById(afterState.visitors, it.key());
        if (index > 0)
            dc.visitors.append(index);
    }
    if (list) {
        dc.what |= DocumentChange::VisitorList | DocumentChange::Visitors;
        dc.visitors.clear(); // every visitor
    } else if (!dc.visitors.isEmpty()) {
        dc.what |= DocumentChange::Visitors;
    }
    // Whole-seat changes (the seating) refresh every seat.
    if (!(dc.what & DocumentChange::Variant) && !change.sales.isEmpty() && seats.isEmpty())
        dc.what |= DocumentChange::Seats;
    if (!(dc.what & DocumentChange::Variant)) {
        // Sorted and made unique because one seat can come from prices, bookings and admissions at
        // once; for example, seat 7 with a new price and a new booking is listed once.
        std::sort(seats.begin(), seats.end());
        seats.erase(std::unique(seats.begin(), seats.end()), seats.end());
        dc.seats = seats;
    }
    return dc;
}

} // namespace concertrows
