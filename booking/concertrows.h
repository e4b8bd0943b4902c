#pragma once

#include "bookingstate.h"
#include "documentchange.h"

#include <QMap>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The concert as a database shared by several desks keeps it: everything
// once, under its key (a seat, a visitor's number, a sale's key), so that a
// step can say which rows it changed and a desk can check that a row is
// still as it left it.
struct ConcertSettings
{
    QString title1, title2;
    QString concertId;
    int variant = 0;
    std::array<double, 3> categoryPrices{{0, 0, 0}};
};

struct VisitorRow
{
    Visitor visitor;
    int position = 0; // the place in the list: only the order of the places counts
};

struct SaleRow
{
    DoorSale sale;
    int position = 0; // the order sold
};

struct ConcertRows
{
    ConcertSettings settings;
    QMap<int, float> prices;           // seat -> price, every seat of the hall
    QMap<int, qint32> bookings;        // seat -> visitor number, booked seats only
    QMap<qint32, VisitorRow> visitors; // number -> visitor
    QMap<int, qint64> admitted;        // seat -> when, ms since the epoch
    QMap<QString, SaleRow> sales;      // key -> sale
};

// One row before and after a step; no value: the row is not there.
template<typename T>
struct RowEdit
{
    std::optional<T> before, after;
};

// The rows one step changed, and how.
struct RowChange
{
    int seating = 0; // the seating the step was made in: new bookings count only there
    std::optional<RowEdit<ConcertSettings>> settings;
    QMap<int, RowEdit<float>> prices;
    QMap<int, RowEdit<qint32>> bookings;
    QMap<qint32, RowEdit<VisitorRow>> visitors;
    QMap<int, RowEdit<qint64>> admitted;
    QMap<QString, RowEdit<SaleRow>> sales;

    bool isEmpty() const;
    // This change, then next, as one: each row from its first before to its
    // last after.
    void append(const RowChange &next);
};

// A row another desk changed first: what the database refused, named.
struct RowConflict
{
    enum Table { None, Settings, Price, Booking, Visitor, Admission, Sale };
    Table table = None;
    qint64 key = 0; // the seat or the visitor's number
};

namespace concertrows {

bool sameSettings(const ConcertSettings &a, const ConcertSettings &b);
bool sameVisitor(const VisitorRow &a, const VisitorRow &b);
bool sameSale(const SaleRow &a, const SaleRow &b);

ConcertRows fromState(const BookingState &state, const QString &title1, const QString &title2);
// The bookings of the rows, with the visitor numbered currentNumber current
// (else the last visitor, or none in an empty list).
BookingState toState(const ConcertRows &rows, qint32 currentNumber);

RowChange diff(const ConcertRows &before, const ConcertRows &after);

// Whether every row the change touches is in rows as its before (after)
// side says; for visitors and settings only the fields the change sets. When
// not, *conflict names the first row that differs.
bool holds(const ConcertRows &rows, const RowChange &change, bool afterSide, RowConflict *conflict = nullptr);
// The rows with the change's before (after) side put in; of visitors and
// settings only the fields the change sets.
ConcertRows with(const ConcertRows &rows, const RowChange &change, bool afterSide);

// What a view has to refresh when the rows went from before to after.
// beforeState/afterState give the visitors' indices.
DocumentChange documentChange(const RowChange &change, const BookingState &afterState);

// "Reihe 3 Platz 7 wurde eben an einer anderen Kasse gebucht." and the like.
QString conflictText(const RowConflict &conflict, const std::function<QString(int)> &seatName);

} // namespace concertrows
