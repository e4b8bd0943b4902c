#pragma once

#include "visitor.h"
#include "seat.h"

#include <QCollator>
#include <QHash>
#include <QPagedPaintDevice>
#include <QString>
#include <QVector>

#include <functional>

// The door list ("Einlassliste"): every visitor in name order with place,
// seats, tickets, money and remark, and a box to tick at the door: crossed
// already, with "eingelassen" before the remark, for those admitted.
// Building the rows and cutting them into pages needs no painting; the
// print function paints the pages so cut.

struct DoorListRow
{
    QString name;
    QString place;
    QStringList seats; // "Reihe/Platz" pieces in seat-table order, e.g. "3/12"
    int tickets = 0;   // booked seats
    double euro = 0.0; // sum of their prices
    QString remark;
    int admitted = 0;  // of the tickets, those admitted at the door
};

struct DoorListTotals
{
    int visitors = 0;
    int tickets = 0;
    double euro = 0.0;
};

// One page: the rows firstRow .. firstRow + rowCount - 1, and whether the
// totals close it (only the last page).
struct DoorListPage
{
    int firstRow = 0;
    int rowCount = 0;
    bool totals = false;
};

namespace doorlist {

// Page geometry in millimetres (A4 portrait).
constexpr double PageWidth = 210.0;
constexpr double PageHeight = 297.0;
constexpr double Margin = 12.0;
constexpr double HeadingHeight = 10.0;  // "Einlassliste" above the column header
constexpr double HeaderHeight = 7.0;    // the column header, on every page
constexpr double FooterHeight = 10.0;   // titles and "Seite n von m"
constexpr double LineHeight = 4.5;      // one line of text in a row
constexpr double RowPadding = 1.5;      // above and below the lines of a row, together
constexpr double TotalsHeight = 12.0;   // the totals under the last row
constexpr int SeatsPerLine = 4;         // seat pieces on one line of the seats column
// Height left for rows on each page.
constexpr double BodyHeight = PageHeight - 2 * Margin - HeadingHeight - HeaderHeight - FooterHeight;

// Lines a row takes: one, or more when its seats need them.
int rowLines(const DoorListRow &row);
double rowHeight(const DoorListRow &row);

} // namespace doorlist

// The rows for the visitors 1..last in name order under the collator (the
// order of the visitors' name sort); seats and money from the seat table.
// A visitor without seats has 0 tickets and 0 euro. admitted holds the
// seats admitted at the door (seat index -> when).
QVector<DoorListRow> doorListRows(const VisitorList &visitors, const SeatTable &seats,
                                  const QCollator &collator, const QHash<int, qint64> &admitted = {});

// What the remark column shows: "eingelassen" (or "2 von 3 eingelassen")
// before the remark, for a visitor admitted.
QString doorListRemark(const DoorListRow &row);

DoorListTotals doorListTotals(const QVector<DoorListRow> &rows);

// Cuts rows of the given heights into pages of bodyHeight, the last page
// also holding totalsHeight for the totals. Never an empty page: no rows
// give one page with the totals alone; when the totals do not fit under
// the last rows, the last row moves on with them. A row taller than a page
// gets a page of its own.
QVector<DoorListPage> paginateRows(const QVector<double> &rowHeights, double bodyHeight,
                                   double totalsHeight);

// The pages of the door list for these rows at the geometry above.
QVector<DoorListPage> doorListPages(const QVector<DoorListRow> &rows);

// "24,00": two decimals, ',' as separator.
QString euroText(double euro);

// Paints the door list on the device, set to A4 portrait. The two title
// lines stand at the foot of every page. progress (may be empty) is told
// after each row and returns false to cancel: the function then returns
// false with an empty error. abortJob (may be empty) is called before the
// device is closed on failure or cancel, so a printer can drop the job.
// Errors: "Kein Drucker verfügbar." when the device cannot be opened,
// "Drucken fehlgeschlagen." when a page cannot be added or finished.
bool printDoorList(QPagedPaintDevice *device, const QVector<DoorListRow> &rows, const QString &title1,
                   const QString &title2, const std::function<bool(int done, int total)> &progress,
                   QString *error, const std::function<void()> &abortJob = {});
