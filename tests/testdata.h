#pragma once

#include "halllayout.h"
#include "visitor.h"
#include "seat.h"

#include <QFile>

// A visitor as the tests write them down.
inline Visitor person(qint32 id, const QString &name, const QString &ort = QString(),
                      const QString &bem = QString())
{
    Visitor p;
    p.id = id;
    p.name = name;
    p.place = ort;
    p.remark = bem;
    return p;
}

// The seats of a seating, priced by category; by default the largest
// seating at 20 in every category, as the program starts.
inline SeatTable pricedSeats(int variant = hall::AllChairs, int k1 = 20, int k2 = 20, int k3 = 20)
{
    SeatTable seats;
    placeSeats(seats, variant);
    setCategoryPrices(seats, k1, k2, k3);
    return seats;
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes as a file's whole content; false when that fails.
inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}
