#pragma once

#include "datafile.h"
#include "snapshot.h"
#include "testdata.h"

// Two states of the program as the recovery tests and their child process
// both build them, byte for byte the same: "first" and "second".
inline RecoverySnapshot recoveryState(bool second, int count = 3000)
{
    VisitorList visitors(1);
    for (int i = 1; i <= count; ++i)
        visitors.append(person(i, QStringLiteral("Grün-Jäger, Käthe %1").arg(i), QStringLiteral("Süderlügum"),
                              second ? QStringLiteral("geändert; 50 % ermäßigt") : QString()));
    SeatTable seats = pricedSeats(second ? hall::FewChairs : hall::AllChairs, 18, 15, 12);
    for (int i = 1; i < seats.size(); i += second ? 2 : 3)
        seats[i].visitorId = (i % count) + 1;
    if (second)
        seats[7].price = 9.5f;

    RecoverySnapshot s;
    s.data = serializeData(visitors, seats);
    s.prices = {{18, 15.5, second ? 12.25 : 12}};
    s.variant = second ? hall::FewChairs : hall::AllChairs;
    s.title1 = QStringLiteral("Solvane Konzert");
    s.title2 = second ? QStringLiteral("8.9.2024 18 Uhr\nAuenkapelle „Brennholm“") : QStringLiteral("8.9.2024");
    s.fileName = QStringLiteral("/home/kasse/Konzert 2024/Beispieldaten%.csv");
    s.taken = QDateTime(QDate(2024, 9, 8), QTime(second ? 19 : 18, 5, 30, 250), Qt::UTC);
    return s;
}
