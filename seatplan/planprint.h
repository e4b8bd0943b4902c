#pragma once

#include "visitor.h"
#include "seat.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

class QPainter;

// The printed seat plan ("Sitzplan drucken"): one A4 portrait page with the
// two title lines, the hall drawn in lines (walls, pillars, every seat of the
// current seating variant with row and number), each booked seat labelled
// with its visitor's name, and a legend with the colours, the three category
// prices and the booking figures. Everything is painted at the device's
// resolution; texts stay texts.

struct PlanPrintData
{
    SeatTable seats;     // as the window holds them, numbered for the current variant
    VisitorList visitors;  // placeholder at 0, then the visitors
    QString title1;
    QString title2;
    double price1 = 0.0; // category prices, euro
    double price2 = 0.0;
    double price3 = 0.0;
};

// The name on a booked seat, in two lines: the surname first, then the
// given names. "Müller, Anna" (surname before the comma) and "Anna Müller"
// (surname as the last word) both give {"Müller", "Anna"}; a single word is
// the surname alone. Blanks around the parts are dropped; an empty name
// gives no lines. The painter shortens each line with "…" to the seat.
QStringList seatNameLines(const QString &name);

// Where things stand on the page, in device pixels of a sheet of the given
// size (the whole A4 sheet, its corner at 0,0).
class PlanPage
{
public:
    explicit PlanPage(const QSizeF &sheet);

    double dotsPerMm() const { return m_k; }
    QRectF headingRect() const;
    QRectF hallRect() const;   // the part of the plan bitmap shown, on the page
    QRectF legendRect() const;
    // Plan bitmap pixels (see plangeo) -> page.
    QTransform bitmapToPage() const { return m_bitmapToPage; }
    // The box of a seat on the page.
    QRectF seatBox(const Seat &seat) const;
    // The names on booked seats: their font, and the width each of their
    // lines may take (the seat less its padding). Longer lines are cut.
    QFont nameFont() const;
    double nameWidth() const;

private:
    double m_k = 1.0;
    QTransform m_bitmapToPage;
};

// Paints the page on a painter whose device is one sheet of sheetSize
// device pixels, the origin at the sheet's corner.
void paintSeatPlanPage(QPainter &p, const QSizeF &sheetSize, const PlanPrintData &data);

// Prints the page on the device, set to A4 portrait. Errors: "Kein Drucker
// verfügbar." when the device cannot be opened, "Drucken fehlgeschlagen."
// when the page cannot be finished.
bool printSeatPlan(QPagedPaintDevice *device, const PlanPrintData &data, QString *error);
