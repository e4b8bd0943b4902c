/*
 * Plans how bookings move when the hall switches from one seating variant to another. lostSeats
 * finds booked seats the target does not number. propose groups them into parties, one visitor's
 * seats in one category, and places larger parties first on seats that are free and offered in the
 * target; a move it cannot place keeps target 0. possibleTargets and changeMove let a caller edit
 * single moves, and check verifies a whole proposal against the table. apply moves the bookings
 * and renumbers. Everything reads a table laid out by placeSeats, with the placeholder at index 0.
 */
#include "reseating.h"

#include "halllayout.h"
#include "seatname.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace reseat {

bool VisitorMoves::placed() const
{
    // A visitor with no moves counts as placed.
    return notPlacedCount() == 0;
}

int VisitorMoves::notPlacedCount() const
{
    // A target of 0 marks a lost seat that has no new place yet.
    return int(std::count_if(moves.begin(), moves.end(), [](const Move &m) { return m.to == 0; }));
}

int Proposal::seatCount() const
{
    int n = 0;
    for (const VisitorMoves &v : visitors)
        n += int(v.moves.size());
    return n;
}

int Proposal::placedCount() const
{
    int n = 0;
    for (const VisitorMoves &v : visitors)
        n += int(v.moves.size()) - v.notPlacedCount();
    return n;
}

QVector<qint32> Proposal::notPlaced() const
{
    QVector<qint32> ids;
    for (const VisitorMoves &v : visitors) {
        if (!v.placed())
            ids.append(v.visitorId);
    }
    return ids;
}

const Move *Proposal::moveOf(int from) const
{
    // Searches every visitor's moves for the lost seat. The pointer returned points into the
    // proposal's own vectors.
    for (const VisitorMoves &v : visitors) {
        for (const Move &m : v.moves) {
            if (m.from == from)
                return &m;
        }
    }
    return nullptr;
}

namespace {

Move *findMove(Proposal &proposal, int from)
{
    // Gives changeMove a writable move through the const search, since the proposal passed here is
    // not const.
    return const_cast<Move *>(std::as_const(proposal).moveOf(from));
}

// The seat's place in its row: 1 for the first seat of the row.
int positionInRow(const SeatTable &seats, int index)
{
    int j = 1;
    // Counts back over earlier seats of the same row, so it relies on each row's seats being
    // contiguous. Example: index 9, the first seat of row 2 after row 1's eight, gives 1; index 10
    // gives 2.
    while (index - j >= 1 && seats.at(index - j).row == seats.at(index).row)
        ++j;
    return j;
}

QPointF centre(const Seat &s)
{
    return QPointF(double(s.x0) + hall::SeatSize / 2, double(s.y0) + hall::SeatSize / 2);
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// What the proposal needs of the hall: which seats the target offers and
// which of them are still free to give.
struct Room
{
    const SeatTable &seats;
    // Index 0 stays false, so the placeholder is never given out.
    QVector<bool> open; // offered by the target, free, not yet given
    // The rows where the party's visitor keeps seats of its category: a
    // place there, beside them, beats a nearer one in another row.
    QSet<int> homeRows;
    static constexpr double AwayFromHome = 100.0; // layout units, about four rows

    double away(int seat) const
    {
        // No penalty when the visitor keeps no seat of this category in the target, or when the
        // seat lies in one of its rows.
        return homeRows.isEmpty() || homeRows.contains(seats.at(seat).row) ? 0.0 : AwayFromHome;
    }

    Room(const SeatTable &s, int targetVariant)
        : seats(s)
        , open(s.size(), false)
    {
        // Free means no visitor holds the seat in the table as it is now, before any move.
        for (int i = 1; i < s.size(); ++i)
            open[i] = s.at(i).visitorId == 0 && numberIn(s, i, targetVariant) > 0;
    }

    bool fits(int i, int category) const { return open.at(i) && seats.at(i).category == category; }

    // k seats side by side in one row, the nearest to at.
    QVector<int> run(int k, int category, const QPointF &at) const
    {
        // Slides a window over k consecutive table indexes. Because a row's seats are consecutive
        // and run left to right, a window that stays in first's row is k neighbours. Its cost is
        // the distance from the window's mean centre to at plus its row's penalty. On ties the
        // earliest window wins, and the result is empty when no window fits.
        QVector<int> best;
        double bestCost = std::numeric_limits<double>::max();
        for (int first = 1; first + k - 1 < seats.size(); ++first) {
            bool ok = true;
            QPointF sum;
            for (int i = first; i < first + k && ok; ++i) {
                ok = fits(i, category) && seats.at(i).row == seats.at(first).row;
                sum += centre(seats.at(i));
            }
            if (!ok)
                continue;
            const double cost = distance(sum / k, at) + away(first);
            if (cost < bestCost) {
                bestCost = cost;
                best.clear();
                for (int i = first; i < first + k; ++i)
                    best.append(i);
            }
        }
        return best;
    }

    // The k nearest free seats to at among candidates.
    QVector<int> nearest(QVector<int> candidates, int k, const QPointF &at) const
    {
        // Too few candidates gives no seats at all rather than fewer than k.
        if (candidates.size() < k)
            return {};
        // The sort is stable, so seats of equal cost keep index order. The final sort by index
        // returns the chosen seats left to right, which propose relies on.
        std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            return distance(centre(seats.at(a)), at) + away(a) < distance(centre(seats.at(b)), at) + away(b);
        });
        candidates.resize(k);
        std::sort(candidates.begin(), candidates.end());
        return candidates;
    }

    double cost(const QVector<int> &chosen, const QPointF &at) const
    {
        double c = 0;
        for (int i : chosen)
            c += distance(centre(seats.at(i)), at) + away(i);
        return c;
    }

    // k seats in one row, the row whose nearest k are nearest to at.
    QVector<int> oneRow(int k, int category, const QPointF &at) const
    {
        // Groups the fitting seats by row, takes each row's k nearest, and keeps the row with the
        // lowest summed cost, the lower row number on ties. Unlike run, the chosen seats may have
        // gaps between them.
        QHash<int, QVector<int>> rows;
        for (int i = 1; i < seats.size(); ++i) {
            if (fits(i, category))
                rows[seats.at(i).row].append(i);
        }
        QVector<int> best;
        double bestCost = std::numeric_limits<double>::max();
        for (int row = 1; row <= hall::RowCount; ++row) {
            const QVector<int> chosen = nearest(rows.value(row), k, at);
            if (chosen.isEmpty())
                continue;
            const double c = cost(chosen, at);
            if (c < bestCost) {
                bestCost = c;
                best = chosen;
            }
        }
        return best;
    }

    // The last resort: the k nearest fitting seats in any rows, each weighted by its own row's
    // penalty.
    QVector<int> anywhere(int k, int category, const QPointF &at) const
    {
        QVector<int> candidates;
        for (int i = 1; i < seats.size(); ++i) {
            if (fits(i, category))
                candidates.append(i);
        }
        return nearest(candidates, k, at);
    }
};

} // namespace

// Finds a seat's number in any variant from its row and its place in the row, because Seat::number
// holds only the current variant's number. Returns 0 for indexes outside 1..size-1 and for seats
// the variant does not offer.
int numberIn(const SeatTable &seats, int index, int variant)
{
    if (index <= 0 || index >= seats.size())
        return 0;
    return hall::seatNumber(variant, seats.at(index).row, positionInRow(seats, index));
}

// Gives one entry per visitor, in order of that visitor's first lost seat, and each move has
// target 0. Seats with no visitor (id 0 or less) and seats still numbered in the target are
// skipped. Each visitor's moves come out in rising seat index.
QVector<VisitorMoves> lostSeats(const SeatTable &seats, int targetVariant)
{
    QVector<VisitorMoves> lost;
    QHash<qint32, int> at;
    for (int i = 1; i < seats.size(); ++i) {
        const qint32 id = seats.at(i).visitorId;
        if (id <= 0 || numberIn(seats, i, targetVariant) > 0)
            continue;
        auto it = at.find(id);
        if (it == at.end()) {
            it = at.insert(id, int(lost.size()));
            lost.append(VisitorMoves{id, {}});
        }
        lost[*it].moves.append(Move{i, 0});
    }
    return lost;
}

Proposal propose(const SeatTable &seats, int fromVariant, int targetVariant)
{
    Proposal p;
    p.fromVariant = fromVariant;
    p.toVariant = targetVariant;
    p.visitors = lostSeats(seats, targetVariant);
    Room room(seats, targetVariant);

    // A party is the seats of one visitor in one category.
    struct Party
    {
        int visitor;
        int category;
        QVector<int> moves; // indexes into the visitor's moves
    };
    QVector<Party> parties;
    // v is an index into p.visitors, not the visitor id. A visitor with lost seats in two
    // categories forms two parties.
    for (int v = 0; v < p.visitors.size(); ++v) {
        const QVector<Move> &moves = p.visitors.at(v).moves;
        for (int m = 0; m < moves.size(); ++m) {
            const int category = seats.at(moves.at(m).from).category;
            auto it = std::find_if(parties.begin(), parties.end(),
                                   [&](const Party &x) { return x.visitor == v && x.category == category; });
            if (it == parties.end())
                parties.append(Party{v, category, {m}});
            else
                it->moves.append(m);
        }
    }
    // The larger parties first: they need the longer runs of free seats.
    std::stable_sort(parties.begin(), parties.end(),
                     [](const Party &a, const Party &b) { return a.moves.size() > b.moves.size(); });

    // Parties of equal size keep visitor order because the sort is stable. Each party takes seats
    // out of room.open, so later parties get only what earlier ones left.
    for (const Party &party : std::as_const(parties)) {
        QVector<Move> &moves = p.visitors[party.visitor].moves;
        const int k = int(party.moves.size());
        // at is the mean centre of the party's lost seats, the point every candidate is measured
        // from.
        QPointF at;
        for (int m : party.moves)
            at += centre(seats.at(moves.at(m).from));
        at /= k;
        // homeRows are rebuilt for each party: the rows where this visitor holds seats of the
        // party's category that survive into the target. They come from the table before any move.
        room.homeRows.clear();
        const qint32 id = p.visitors.at(party.visitor).visitorId;
        for (int i = 1; i < seats.size(); ++i) {
            if (seats.at(i).visitorId == id && seats.at(i).category == party.category
                && numberIn(seats, i, targetVariant) > 0)
                room.homeRows.insert(seats.at(i).row);
        }
        // Fallbacks in order: k neighbours in one row, then k seats of one row, then any k. Each
        // returns nothing rather than fewer seats, so a party is placed whole or not at all.
        QVector<int> chosen = room.run(k, party.category, at);
        if (chosen.isEmpty())
            chosen = room.oneRow(k, party.category, at);
        if (chosen.isEmpty())
            chosen = room.anywhere(k, party.category, at);
        if (chosen.isEmpty())
            continue; // not placed: the category has too few free seats
        // Left stays left: the seats in their order, as the party sat.
        for (int n = 0; n < k; ++n) {
            // Both lists ascend: party.moves follow the lost seats' index order, and the chosen
            // seats are sorted by index. So the n-th lost seat from the left gets the n-th new
            // seat.
            moves[party.moves.at(n)].to = chosen.at(n);
            // Closing the seat keeps any later party from being given it.
            room.open[chosen.at(n)] = false;
        }
    }
    return p;
}

// Lists the seats a lost seat may move to: free now, offered in the target, of the lost seat's
// category, and not given by any other move. The move from this seat is left out, so its current
// target stays on the list. Returns an empty list for an index outside the table.
QVector<int> possibleTargets(const Proposal &proposal, const SeatTable &seats, int from)
{
    QVector<int> targets;
    if (from <= 0 || from >= seats.size())
        return targets;
    Room room(seats, proposal.toVariant);
    for (const VisitorMoves &v : proposal.visitors) {
        for (const Move &m : v.moves) {
            if (m.to > 0 && m.to < seats.size() && m.from != from)
                room.open[m.to] = false;
        }
    }
    for (int i = 1; i < seats.size(); ++i) {
        if (room.fits(i, seats.at(from).category))
            targets.append(i);
    }
    return targets;
}

// A target of 0 is always accepted and takes the seat out of the plan; any other target must be
// one of possibleTargets. On refusal the move stays as it was, and why, if given, receives the
// message.
bool changeMove(Proposal &proposal, const SeatTable &seats, int from, int to, QString *why)
{
    Move *move = findMove(proposal, from);
    const auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!move)
        return refuse(QStringLiteral("%1 muss nicht umgesetzt werden.").arg(seatName(seats, from)));
    if (to != 0 && !possibleTargets(proposal, seats, from).contains(to)) {
        // A target inside the table is named by its number in the target variant, the number it
        // will carry after the switch.
        const QString name = to > 0 && to < seats.size()
            ? seatName(seats.at(to).row, numberIn(seats, to, proposal.toVariant), to)
            : seatName(seats, to);
        return refuse(QStringLiteral("%1 ist kein freier Platz derselben Kategorie in „%2“.")
                          .arg(name, hall::variantName(proposal.toVariant)));
    }
    move->to = to;
    return true;
}

// Returns an empty string when the proposal is consistent with the table, otherwise the first
// problem found.
QString check(const Proposal &proposal, const SeatTable &seats)
{
    if (hall::variantName(proposal.toVariant).isEmpty())
        return QStringLiteral("Unbekannte Bestuhlung.");
    // Every lost seat moves once, for the visitor who booked it.
    QHash<int, qint32> lost;
    for (const VisitorMoves &v : lostSeats(seats, proposal.toVariant)) {
        for (const Move &m : v.moves)
            lost.insert(m.from, v.visitorId);
    }
    QSet<int> given, moved;
    for (const VisitorMoves &v : proposal.visitors) {
        for (const Move &m : v.moves) {
            // Refuses a move from a seat that is not lost, is lost for another visitor, or appears
            // twice. The default -1 matches no id, because lostSeats only records ids above 0.
            if (lost.value(m.from, -1) != v.visitorId || moved.contains(m.from))
                return QStringLiteral("%1 gehört nicht zu den Plätzen, die umgesetzt werden müssen.")
                    .arg(seatName(seats, m.from));
            moved.insert(m.from);
            if (m.to == 0)
                continue;
            // A target must lie in the table, be offered in the target variant, be free now, have
            // the lost seat's category, and not already be given to another move.
            const bool offered = m.to > 0 && m.to < seats.size() && numberIn(seats, m.to, proposal.toVariant) > 0;
            if (!offered || seats.at(m.to).visitorId != 0 || seats.at(m.to).category != seats.at(m.from).category
                || given.contains(m.to))
                return QStringLiteral("%1 kann %2 nicht bekommen.")
                    .arg(seatName(seats, m.from),
                         offered ? seatName(seats.at(m.to).row, numberIn(seats, m.to, proposal.toVariant), m.to)
                                 : seatName(seats, m.to));
            given.insert(m.to);
        }
    }
    // moved only holds keys of lost, so equal sizes mean every lost seat appears in the proposal;
    // a move with target 0 still counts as present.
    if (moved.size() != lost.size())
        return QStringLiteral("Nicht alle Plätze, die es in „%1“ nicht gibt, sind im Vorschlag.")
            .arg(hall::variantName(proposal.toVariant));
    return QString();
}

// Moves each placed booking by copying the visitor id to the new seat and clearing the old one.
// Moves with target 0 leave the visitor on a seat the target numbers 0. Nothing is checked here;
// check is where a proposal is verified.
void apply(SeatTable &seats, const Proposal &proposal)
{
    for (const VisitorMoves &v : proposal.visitors) {
        for (const Move &m : v.moves) {
            if (m.to > 0) {
                seats[m.to].visitorId = seats.at(m.from).visitorId;
                seats[m.from].visitorId = 0;
            }
        }
    }
    // Renumbering comes last because the moves work on table indexes, which the numbering does not
    // change.
    renumberSeats(seats, proposal.toVariant);
}

} // namespace reseat
