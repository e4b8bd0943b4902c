/*
 * Turns the visitor list and seat table into door list rows, totals and page cuts, then paints
 * them on A4 with DoorListPainter. The row and page steps need no painter: doorListRows gathers
 * each visitor's seats, and doorListPages measures every row with rowHeight and hands the heights
 * to paginateRows. printDoorList calls fitColumns once, before any page is painted, because the
 * painter's column widths start at zero. Each page then gets its heading, column header, rows, the
 * totals on the last page only, and the footer, in that order.
 */
#include "doorlist.h"

#include "numformat.h"
#include "printable.h"
#include "printjob.h"
#include "sansface.h"
#include "sorting.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>

#include <algorithm>

namespace doorlist {

// Ceiling division, never below one: no seats give 1 line, 4 seats give 1 line, and 5 give (5 + 3)
// / 4 = 2 lines.
int rowLines(const DoorListRow &row)
{
    return std::max(1, int((row.seats.size() + SeatsPerLine - 1) / SeatsPerLine));
}

// A one-line row is 1.5 + 4.5 = 6 mm and a two-line row 10.5 mm. row() draws its bottom rule at
// this same height, so the painting matches the page cut.
double rowHeight(const DoorListRow &row)
{
    return RowPadding + LineHeight * rowLines(row);
}

} // namespace doorlist

QVector<DoorListRow> doorListRows(const VisitorList &visitors, const SeatTable &seats,
                                  const QCollator &collator, const QHash<int, qint64> &admitted)
{
    // One pass over the seats gathers every visitor's seats and money.
    struct Booked
    {
        QStringList pieces;
        double euro = 0.0;
        int admitted = 0;
    };
    QHash<qint32, Booked> booked;
    // The loop starts at 1, so entry 0 of the seat table never counts. A visitorId of 0 or below
    // marks a seat nobody booked.
    for (int j = 1; j < seats.size(); ++j) {
        const Seat &s = seats.at(j);
        if (s.visitorId <= 0)
            continue;
        // Pieces are appended in the order the seats come in the table, and tickets is later their
        // count, so the seats column and tickets always agree.
        Booked &b = booked[s.visitorId];
        b.pieces << QString::number(s.row) + QLatin1Char('/') + QString::number(s.number);
        b.euro += double(s.price);
        // Only the keys of admitted are read: each booked seat whose index is a key counts as one
        // admitted ticket, whatever time it maps to.
        if (admitted.contains(j))
            ++b.admitted;
    }

    // The caller's list stays as it is. The copy is sorted and read from index 1, so entry 0 of
    // the sorted copy gets no row.
    VisitorList sorted = visitors;
    sortVisitorsByName(sorted, collator);

    QVector<DoorListRow> rows;
    rows.reserve(std::max(0, int(sorted.size()) - 1));
    for (int i = 1; i < sorted.size(); ++i) {
        const Visitor &p = sorted.at(i);
        DoorListRow row;
        row.name = p.name;
        row.place = p.place;
        row.remark = p.remark;
        // A visitor whose id is 0 or below, or who has no booked seat, keeps the defaults: no
        // seats, 0 tickets, 0 euro and 0 admitted.
        if (p.id > 0) {
            const auto it = booked.constFind(p.id);
            if (it != booked.constEnd()) {
                row.seats = it->pieces;
                row.tickets = int(it->pieces.size());
                row.euro = it->euro;
                row.admitted = it->admitted;
            }
        }
        rows.append(row);
    }
    return rows;
}

QString doorListRemark(const DoorListRow &row)
{
    // With nobody admitted the remark stays as it is. Otherwise, 2 of 3 tickets admitted with the
    // remark "spät" give "2 von 3 eingelassen; spät", and 3 of 3 give "eingelassen; spät".
    if (row.admitted <= 0)
        return row.remark;
    const QString mark = row.admitted >= row.tickets
                             ? QStringLiteral("eingelassen")
                             : QStringLiteral("%1 von %2 eingelassen").arg(row.admitted).arg(row.tickets);
    return row.remark.isEmpty() ? mark : mark + QStringLiteral("; ") + row.remark;
}

DoorListTotals doorListTotals(const QVector<DoorListRow> &rows)
{
    DoorListTotals t;
    t.visitors = int(rows.size());
    for (const DoorListRow &r : rows) {
        t.tickets += r.tickets;
        t.euro += r.euro;
    }
    return t;
}

// Builds one page per pass. The inner loop always takes the page's first row, even one taller than
// bodyHeight, and then adds rows while they fit. Example at bodyHeight 246 and totals 12, with 41
// rows of 6 mm each: the rows fill exactly 246 mm and 246 + 12 does not fit, so page 1 takes 40
// rows and page 2 takes the last row with the totals.
QVector<DoorListPage> paginateRows(const QVector<double> &rowHeights, double bodyHeight,
                                   double totalsHeight)
{
    QVector<DoorListPage> pages;
    const int n = int(rowHeights.size());
    int next = 0;
    while (true) {
        DoorListPage page;
        page.firstRow = next;
        double used = 0.0;
        int end = next;
        while (end < n && (end == next || used + rowHeights.at(end) <= bodyHeight)) {
            used += rowHeights.at(end);
            ++end;
        }
        if (end == n) {
            // end == next can hold here only on the first pass with no rows at all, which gives
            // one page holding the totals alone.
            if (used + totalsHeight <= bodyHeight || end == next) {
                page.rowCount = end - next;
                page.totals = true;
                pages.append(page);
                return pages;
            }
            // The totals do not fit under the last rows: the last row goes on
            // with them, so they never stand alone (unless this page holds a
            // single row too tall to share a page).
            if (end - next >= 2)
                --end;
        }
        // Every pass moves next forward by at least one row, so the loop ends. When a lone last
        // row leaves no room for the totals, it stays on this page, and the next pass finds end ==
        // next == n and makes a page with the totals and no rows.
        page.rowCount = end - next;
        pages.append(page);
        next = end;
    }
}

QVector<DoorListPage> doorListPages(const QVector<DoorListRow> &rows)
{
    QVector<double> heights;
    heights.reserve(rows.size());
    for (const DoorListRow &r : rows)
        heights.append(doorlist::rowHeight(r));
    // BodyHeight is 297 - 2 × 12 - 10 - 7 - 10 = 246 mm, the room between the column header and
    // the footer.
    return paginateRows(heights, doorlist::BodyHeight, doorlist::TotalsHeight);
}

QString euroText(double euro)
{
    return numformat::fixed(euro, 0, 2);
}

namespace {

// Columns from the left edge of the text area, millimetres; 186 mm in all.
// These are the widths as planned; a column of figures grows when a figure
// of this list would not fit (fitColumns).
enum Column { ColTick, ColName, ColPlace, ColSeats, ColTickets, ColEuro, ColRemark, ColumnCount };
constexpr double kColumnWidth[ColumnCount] = {7, 42, 28, 40, 15, 16, 38};
constexpr double kCellPadding = 1.0; // mm on each side of a cell's text
// What a column of words keeps at least when a column of figures grows.
constexpr double kNarrowest[ColumnCount] = {7, 20, 12, 0, 0, 0, 10};


// Works in millimetres: every position is given in mm and scaled by m_k in mm(), where m_k is 300
// / 25.4 ≈ 11.81 at 300 dpi. m_width is all zero until fitColumns has run.
class DoorListPainter
{
public:
    DoorListPainter(QPainter &p, double dotsPerMm) : m_p(p), m_k(dotsPerMm), m_text(sansface::font())
    {
        m_text.setPointSizeF(9.0);
        m_bold = m_text;
        m_bold.setBold(true);
        m_heading = m_bold;
        m_heading.setPointSizeF(13.0);
        m_small = m_text;
        m_small.setPointSizeF(8.0);
    }

    QRectF mm(double x, double y, double w, double h) const
    {
        return QRectF(x * m_k, y * m_k, w * m_k, h * m_k);
    }

    double columnLeft(int column) const
    {
        double x = doorlist::Margin;
        for (int c = 0; c < column; ++c)
            x += m_width[c];
        return x;
    }

    // No figure is ever cut: a column of figures (seats, tickets, euro)
    // grows to its widest text of this list, header and totals included,
    // taking the room from the remark, then the place, then the name, which
    // are shortened with "…" instead.
    void fitColumns(const QVector<DoorListRow> &rows, const DoorListTotals &totals)
    {
        std::copy(std::begin(kColumnWidth), std::end(kColumnWidth), std::begin(m_width));
        double need[ColumnCount] = {};
        const auto widen = [&](int column, const QString &text, const QFont &font) {
            // The advance comes in device dots. Dividing it by m_k gives mm, and the padding on
            // both sides is added back, because cellText takes it away again.
            const double w = QFontMetricsF(font, m_p.device()).horizontalAdvance(text) / m_k + 2 * kCellPadding;
            need[column] = std::max(need[column], w);
        };
        widen(ColSeats, QStringLiteral("Plätze"), m_bold);
        widen(ColTickets, QStringLiteral("Karten"), m_bold);
        widen(ColEuro, QStringLiteral("Euro"), m_bold);
        for (const DoorListRow &r : rows) {
            for (qsizetype i = 0; i < r.seats.size(); i += doorlist::SeatsPerLine)
                widen(ColSeats, r.seats.mid(i, doorlist::SeatsPerLine).join(QLatin1Char(' ')), m_text);
            widen(ColTickets, QString::number(r.tickets), m_text);
            widen(ColEuro, euroText(r.euro), m_text);
        }
        widen(ColTickets, QString::number(totals.tickets), m_bold);
        widen(ColEuro, euroText(totals.euro), m_bold);
        // The seats column gets room first, then tickets, then euro. Each takes from the remark
        // down to 10 mm, then from the place down to 12 mm, then from the name down to 20 mm, so
        // at most 28 + 16 + 22 = 66 mm can move in all. Example: euro texts that need 20 mm
        // against 16 take 4 mm from the remark, which goes from 38 to 34.
        for (int c : {ColSeats, ColTickets, ColEuro}) {
            double missing = need[c] - m_width[c];
            for (int from : {ColRemark, ColPlace, ColName}) {
                if (missing <= 0)
                    break;
                const double take = std::min(missing, m_width[from] - kNarrowest[from]);
                if (take > 0) {
                    m_width[from] -= take;
                    m_width[c] += take;
                    missing -= take;
                }
            }
        }
    }

    // One line of text in a cell, shortened with "…" when it is too wide.
    void cellText(int column, double top, const QString &text, Qt::Alignment align, const QFont &font,
                  int span = 1)
    {
        // A span adds the widths of the columns that follow; the totals line uses one for its
        // count. The text box is inset by the padding on both sides and is one line high.
        double width = 0;
        for (int c = column; c < column + span; ++c)
            width += m_width[c];
        const QRectF r = mm(columnLeft(column) + kCellPadding, top, width - 2 * kCellPadding, doorlist::LineHeight);
        textIn(r, text, align, font);
    }

    void textIn(const QRectF &r, const QString &text, Qt::Alignment align, const QFont &font)
    {
        m_p.setFont(font);
        const QFontMetricsF fm(font, m_p.device());
        const QString shown = fm.elidedText(printable(text), Qt::ElideRight, r.width());
        m_p.drawText(r, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }

    void heading()
    {
        textIn(mm(doorlist::Margin, doorlist::Margin, 120, doorlist::HeadingHeight),
               QStringLiteral("Einlassliste"), Qt::AlignLeft, m_heading);
    }

    double header(double top)
    {
        // The grey band covers the whole text width. Only tickets and euro are right-aligned; the
        // seats stay left-aligned, like the words.
        m_p.fillRect(mm(doorlist::Margin, top, textWidth(), doorlist::HeaderHeight), QColor(0xE4, 0xE4, 0xE4));
        const QString titles[ColumnCount] = {QStringLiteral("da"),     QStringLiteral("Name"),
                                             QStringLiteral("Ort"),    QStringLiteral("Plätze"),
                                             QStringLiteral("Karten"), QStringLiteral("Euro"),
                                             QStringLiteral("Bemerkung")};
        // Centres one 4.5 mm line in the 7 mm header: (7 - 4.5) / 2 = 1.25 mm below its top.
        const double textTop = top + (doorlist::HeaderHeight - doorlist::LineHeight) / 2;
        for (int c = 0; c < ColumnCount; ++c)
            cellText(c, textTop, titles[c], numeric(c) ? Qt::AlignRight : Qt::AlignLeft, m_bold);
        line(top + doorlist::HeaderHeight, 0.3);
        return top + doorlist::HeaderHeight;
    }

    double row(double top, const DoorListRow &r)
    {
        const double textTop = top + doorlist::RowPadding / 2;
        // The box to tick, on the first line.
        const double edge = 3.6;
        m_p.setPen(QPen(Qt::black, 0.25 * m_k));
        m_p.setBrush(Qt::NoBrush);
        // A 3.6 mm square, centred in the 7 mm tick column (1.7 mm from its left) and in the first
        // line (0.45 mm from its top).
        const QRectF box = mm(columnLeft(ColTick) + (m_width[ColTick] - edge) / 2,
                              textTop + (doorlist::LineHeight - edge) / 2, edge, edge);
        m_p.drawRect(box);
        // Crossed only when every ticket is admitted and there is at least one. A visitor who is
        // partly admitted keeps an empty box, and the remark gives the count.
        if (r.tickets > 0 && r.admitted >= r.tickets) {
            m_p.drawLine(box.topLeft(), box.bottomRight());
            m_p.drawLine(box.topRight(), box.bottomLeft());
        }
        m_p.setPen(Qt::black);
        cellText(ColName, textTop, r.name, Qt::AlignLeft, m_text);
        cellText(ColPlace, textTop, r.place, Qt::AlignLeft, m_text);
        const int lines = doorlist::rowLines(r);
        for (int l = 0; l < lines; ++l) {
            const QStringList piece = r.seats.mid(l * doorlist::SeatsPerLine, doorlist::SeatsPerLine);
            cellText(ColSeats, textTop + l * doorlist::LineHeight, piece.join(QLatin1Char(' ')), Qt::AlignLeft,
                     m_text);
        }
        cellText(ColTickets, textTop, QString::number(r.tickets), Qt::AlignRight, m_text);
        cellText(ColEuro, textTop, euroText(r.euro), Qt::AlignRight, m_text);
        cellText(ColRemark, textTop, doorListRemark(r), Qt::AlignLeft, m_text);
        // The bottom comes from rowHeight, the height paginateRows counted, so each row ends where
        // the page cut expects it to.
        const double bottom = top + doorlist::rowHeight(r);
        line(bottom, 0.1);
        return bottom;
    }

    void totals(double top, const DoorListTotals &t)
    {
        // The heavy rule stands 1 mm below the last row and the text 2.5 mm below that, taking 7
        // mm of the 12 mm TotalsHeight.
        line(top + 1.0, 0.4);
        const double textTop = top + 2.5;
        // Across the columns the totals leave empty, so the count is never cut.
        cellText(ColName, textTop, QStringLiteral("Summe: %1 Besucher").arg(t.visitors), Qt::AlignLeft, m_bold,
                 ColTickets - ColName);
        cellText(ColTickets, textTop, QString::number(t.tickets), Qt::AlignRight, m_bold);
        cellText(ColEuro, textTop, euroText(t.euro), Qt::AlignRight, m_bold);
    }

    void footer(const QString &title1, const QString &title2, int page, int pages)
    {
        // 297 - 12 - 10 = 275 mm, exactly where the 246 mm body ends when it starts below the
        // header at 29 mm.
        const double top = doorlist::PageHeight - doorlist::Margin - doorlist::FooterHeight;
        line(top + 2.0, 0.2);
        const QString pageText = QStringLiteral("Seite %1 von %2").arg(page).arg(pages);
        const double pageWidth = 30.0;
        QString titles = printable(title1).trimmed();
        const QString second = printable(title2).trimmed();
        if (!second.isEmpty())
            titles += (titles.isEmpty() ? QString() : QStringLiteral(" – ")) + second;
        // The titles end 2 mm before the 30 mm page-number box on the right, and each text is
        // elided within its own box.
        textIn(mm(doorlist::Margin, top + 3.0, textWidth() - pageWidth - 2, doorlist::LineHeight), titles,
               Qt::AlignLeft, m_small);
        textIn(mm(doorlist::Margin + textWidth() - pageWidth, top + 3.0, pageWidth, doorlist::LineHeight), pageText,
               Qt::AlignRight, m_small);
    }

private:
    static bool numeric(int column) { return column == ColTickets || column == ColEuro; }
    static double textWidth() { return doorlist::PageWidth - 2 * doorlist::Margin; }

    void line(double y, double widthMm)
    {
        m_p.setPen(QPen(Qt::black, widthMm * m_k));
        m_p.drawLine(QPointF(doorlist::Margin * m_k, y * m_k),
                     QPointF((doorlist::Margin + textWidth()) * m_k, y * m_k));
        m_p.setPen(Qt::black);
    }

    QPainter &m_p;
    double m_k;
    QFont m_text, m_bold, m_heading, m_small;
    double m_width[ColumnCount] = {};
};

} // namespace

bool printDoorList(QPagedPaintDevice *device, const QVector<DoorListRow> &rows, const QString &title1,
                   const QString &title2, const std::function<bool(int done, int total)> &progress,
                   QString *error, const std::function<void()> &abortJob)
{
    // The list is laid out on the whole A4 sheet with its own margins.
    PrintJob job(device, error, abortJob);
    if (!job.beginOnA4Sheet())
        return false;
    DoorListPainter pages(job.painter(), device->logicalDpiY() / 25.4);

    const QVector<DoorListPage> cut = doorListPages(rows);
    const DoorListTotals totals = doorListTotals(rows);
    // Fitted once for the whole list, before the first header, so every page has the same columns.
    pages.fitColumns(rows, totals);
    const int total = int(rows.size());
    int done = 0;
    for (int i = 0; i < cut.size(); ++i) {
        // Every page after the first needs a new page from the job; if that fails, painting stops
        // and false is returned.
        if (i > 0 && !job.newPage())
            return false;
        pages.heading();
        double y = pages.header(doorlist::Margin + doorlist::HeadingHeight);
        const DoorListPage &page = cut.at(i);
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            y = pages.row(y, rows.at(r));
            ++done;
            // Progress counts rows over the whole list, not per page. A false answer stops the job
            // through giveUp with an empty error.
            if (progress && !progress(done, total))
                return job.giveUp(QString());
        }
        if (page.totals)
            pages.totals(y, totals);
        pages.footer(title1, title2, i + 1, int(cut.size()));
    }
    return job.finish();
}
