#pragma once

#include "reseating.h"
#include "visitor.h"
#include "seat.h"

#include <QCollator>
#include <QPagedPaintDevice>
#include <QString>
#include <QVector>

#include <functional>

// The "Umsetzungsliste": whose seats a change of the seating moves, to tell
// them before the concert. One row per visitor in name order, one line per
// seat: where it was and where it is now, or that no seat was free. A seat
// that stays where it was but gets another number in the new seating is
// listed too: its printed ticket names the old number.

struct ReseatListLine
{
    QString from; // "Reihe 3 Platz 13", as in the seating before
    QString to;   // "Reihe 3 Platz 9", as in the new seating; empty: not placed
    bool renumbered = false; // the same seat under another number
};

struct ReseatListRow
{
    QString name;
    QString place;
    QVector<ReseatListLine> lines;
};

namespace reseatlist {

// Page geometry in millimetres, A4 portrait like the door list.
constexpr double PageWidth = 210.0;
constexpr double PageHeight = 297.0;
constexpr double Margin = 12.0;
constexpr double HeadingHeight = 16.0; // "Umsetzungsliste" and the two seatings
constexpr double HeaderHeight = 7.0;
constexpr double FooterHeight = 10.0;
constexpr double LineHeight = 4.5;
constexpr double RowPadding = 1.5;
constexpr double TotalsHeight = 12.0;
constexpr double BodyHeight = PageHeight - 2 * Margin - HeadingHeight - HeaderHeight - FooterHeight;

double rowHeight(const ReseatListRow &row);

// What a seat without a new one shows in the column "neu".
QString notPlacedText();

} // namespace reseatlist

// The rows for the proposal, made on the seats before the switch: the
// proposal's moves and the booked seats the new seating numbers otherwise;
// visitors in name order under the collator, their seats in seat order.
QVector<ReseatListRow> reseatListRows(const VisitorList &visitors, const SeatTable &seatsBefore,
                                      const reseat::Proposal &proposal, const QCollator &collator);

// Paints the list on the device, A4 portrait: the heading names the two
// seatings, every page has the column header and at its foot the two title
// lines and "Seite n von m"; the last closes with how many seats moved and
// how many found no place. Errors as for every printout (PrintJob).
bool printReseatList(QPagedPaintDevice *device, const QVector<ReseatListRow> &rows, int fromVariant,
                     int toVariant, const QString &title1, const QString &title2, QString *error,
                     const std::function<void()> &abortJob = {});
