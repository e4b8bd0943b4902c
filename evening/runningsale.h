#pragma once

#include "seat.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The sale under way at the door ("Platz verkaufen?"): free seats gather,
// from scanned remainder tickets or clicked on the plan, until the operator
// says how they were paid. Nothing is sold before that. The sale asks the
// concert as it stands at that moment whether a seat is still free, what it
// is called and what seats cost, so a seat sold at another desk meanwhile
// drops out instead of being sold twice.
class RunningSale
{
public:
    // What the sale asks of the concert.
    struct Concert
    {
        std::function<bool(int seat)> isSellable;
        std::function<QString(int seat)> seatName;
        std::function<double(const QVector<int> &seats)> cashPrice;
    };

    // What a confirmed sale hands on to be sold.
    struct Handover
    {
        QVector<int> seats;
        QString name;              // as typed; empty: the concert names the sale
        bool printTickets = false; // a seat came from the plan and has no ticket yet
    };

    explicit RunningSale(Concert concert);

    // A free seat joins; a seat already in the sale counts once. fromPlan:
    // chosen on the plan, so the sale's tickets are still to be printed.
    // False (nothing changes) for a seat that is not free.
    bool add(int seat, bool fromPlan);
    // The seat leaves the sale (a second click on the plan).
    void remove(int seat);
    void clear();
    // The seats no longer free drop out; their names, in the sale's order.
    QStringList dropTaken();

    bool isEmpty() const { return m_seats.isEmpty(); }
    // Ascending, each once.
    const QVector<int> &seats() const { return m_seats; }
    bool printsTickets() const { return m_fromPlan; }

    // The seats with their prices, the sum and, when seats dropped out just
    // now, which: "Reihe 3 Platz 5 (12,00 €)\nSumme: 12,00 € (1 Platz)".
    QString text(const QStringList &dropped = QStringList()) const;
    // The door's answer when every seat of the sale went elsewhere.
    static QString allTakenHeadline();

    // The best free seats to add: the seats of the sale count as taken, so
    // asking again finds more. Empty when no count seats sit side by side
    // (category 0: any category).
    QVector<int> bestSeatsToAdd(const SeatTable &seats, int count, int category) const;
    // What the door says when bestSeatsToAdd finds none.
    static QString noBestSeatsHeadline(int count);

    // Hands the sale on with the name typed for it and empties it.
    Handover confirm(const QString &name);

private:
    Concert m_concert;
    QVector<int> m_seats;
    bool m_fromPlan = false;
};
