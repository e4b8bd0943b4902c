#include "summary.h"

#include "halllayout.h"
#include "numformat.h"

QStringList bookingSummary(const SeatTable &seats, const VisitorList &visitors)
{
    // Benches count whatever their number; a chair counts only while the
    // seating variant offers it (number above 0). The placeholder is neither.
    int benches = 0;
    int chairs = 0;
    for (const Seat &s : seats) {
        if (s.type == QLatin1String("B"))
            ++benches;
        else if (s.number > 0)
            ++chairs;
    }
    const int total = benches + chairs;

    // A booked chair that the variant has switched off still counts as booked
    // and brings in its money, so the free figure can drop below zero.
    int booked = 0;
    float money = 0.0f; // summed in single precision like the prices
    for (qsizetype i = 1; i < seats.size(); ++i) {
        if (seats.at(i).visitorId > 0) {
            ++booked;
            money = float(double(money) + double(seats.at(i).price));
        }
    }
    const int visitorCount = visitors.isEmpty() ? 0 : int(visitors.size() - 1);

    QStringList lines;
    lines << numformat::integer(hall::RowCount, 3) + QStringLiteral(" Reihen ")
                 + numformat::integer(total, 3) + QStringLiteral(" Plätze insgesamt");
    lines << numformat::integer(benches, 3) + QStringLiteral(" in Bänken ")
                 + numformat::integer(chairs, 3) + QStringLiteral(" auf Stühlen");
    lines << numformat::integer(visitorCount, 3) + QStringLiteral(" Besucher ")
                 + numformat::integer(booked, 3) + QStringLiteral(" Plätze belegt Frei ")
                 + numformat::integer(total - booked, 3);
    lines << numformat::fixed(double(money), 5, 2) + QStringLiteral(" Euro Eintrittsgeld");
    return lines;
}
