#pragma once

#include "halllayout.h"
#include "visitor.h"
#include "seat.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>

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

// The seat at position pos (1 = leftmost) of a row, whatever the seating.
inline int seatAtPosition(int row, int pos)
{
    int index = pos;
    for (int r = 1; r < row; ++r)
        index += hall::rowSeatCount(r);
    return index;
}

// The seat with this number in the row as the seating numbers them; 0 for none.
inline int seatNumbered(const SeatTable &seats, int row, int number)
{
    for (int i = 1; i < seats.size(); ++i) {
        if (seats.at(i).row == row && seats.at(i).number == number)
            return i;
    }
    return 0;
}

// Texts compared as in German, upper and lower case told apart.
inline QCollator germanCollator()
{
    QCollator c{QLocale(QLocale::German, QLocale::Germany)};
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// Everything in a folder, hidden and special entries too, by name: what a
// failed write may have left behind.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text file's lines without their line ends (a journal, say).
inline QList<QByteArray> fileLines(const QString &path)
{
    QList<QByteArray> lines = fileBytes(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Writes bytes as a file's whole content; false when that fails.
inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}
