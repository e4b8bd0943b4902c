#pragma once

#include "halllayout.h"
#include "tperson.h"
#include "tplatz.h"

// A visitor as the tests write them down.
inline TPerson person(qint32 id, const QString &name, const QString &ort = QString(),
                      const QString &bem = QString())
{
    TPerson p;
    p.Id = id;
    p.Name = name;
    p.Ort = ort;
    p.Bem = bem;
    return p;
}

// The seats of a seating, priced by category; by default the largest
// seating at 20 in every category, as the program starts.
inline SeatTable pricedSeats(int variant = hall::MaxBestuhlung, int k1 = 20, int k2 = 20, int k3 = 20)
{
    SeatTable seats;
    SetSeatPoinT(seats, variant);
    SetKategoriePreis(seats, k1, k2, k3);
    return seats;
}
