/*
 * Lists the visitors whose seats change when the hall goes from one seating variant to another
 * under a reseat proposal, and prints that list on A4. reseatListRows gathers, for each visitor,
 * every moved seat with its new place or none, and every seat that stays but gets another number
 * in the new variant, then sorts the rows by name. printReseatList cuts the rows into pages with
 * the door list's paginateRows and paints each page with ReseatListPainter: heading, column
 * header, rows, the totals on the last page, and the footer.
 */
#include "reseatlist.h"

#include <QMap>

#include "collation.h"
#include "doorlist.h"
#include "halllayout.h"
#include "printable.h"
#include "printjob.h"
#include "reseatquestion.h"
#include "sansface.h"
#include "seatname.h"
#include "register.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace reseatlist {

// At least one line, so a row with no lines still takes RowPadding plus one LineHeight, the height
// at which row() draws its bottom rule.
double rowHeight(const ReseatListRow &row)
{
    return RowPadding + LineHeight * std::max<qsizetype>(1, row.lines.size());
}

QString notPlacedText()
{
    return QStringLiteral("kein Platz frei");
}

} // namespace reseatlist

// Keyed by visitor number and then by seat index, so each visitor's lines come out in seat order,
// and the rows in number order before the name sort. A seat inserted twice for one visitor keeps
// only the last line.
QVector<ReseatListRow> reseatListRows(const VisitorList &visitors, const SeatTable &seatsBefore,
                                      const reseat::Proposal &proposal, const QCollator &collator)
{
    // Every seat that is listed, by visitor number; the seats in seat order.
    QMap<qint32, QMap<int, ReseatListLine>> linesOf;
    // A seat's new name: its row as before, with the number it gets in the target variant.
    const auto newName = [&](int seat) {
        return seatName(seatsBefore.at(seat).row, reseat::numberIn(seatsBefore, seat, proposal.toVariant), seat);
    };
    for (const reseat::VisitorMoves &v : proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            ReseatListLine line;
            line.from = seatName(seatsBefore, m.from);
            // A target outside 1 .. size - 1 leaves to empty. Such a line prints as "kein Platz
            // frei" in bold and counts as a seat without a new place.
            if (m.to > 0 && m.to < seatsBefore.size())
                line.to = newName(m.to);
            linesOf[v.visitorId].insert(m.from, line);
        }
    }
    // Second pass: seats the proposal does not move but that are booked and numbered. Seat 0 is
    // never looked at.
    for (int seat = 1; seat < seatsBefore.size(); ++seat) {
        const Seat &s = seatsBefore.at(seat);
        if (s.visitorId == 0 || s.number == 0 || proposal.moveOf(seat))
            continue;
        const int number = reseat::numberIn(seatsBefore, seat, proposal.toVariant);
        // Listed only when the target number is non-zero and differs: seat 5 becoming 7 gets a
        // line marked renumbered, while seat 5 staying 5 gets none.
        if (number != 0 && number != s.number)
            linesOf[s.visitorId].insert(seat, ReseatListLine{seatName(seatsBefore, seat), newName(seat), true});
    }
    QVector<ReseatListRow> rows;
    for (auto it = linesOf.cbegin(); it != linesOf.cend(); ++it) {
        ReseatListRow row;
        // The place stays empty when the visitor number is not found at an index above 0.
        row.name = visitorLabel(visitors, it.key());
        const int index = visitorIndexById(visitors, it.key());
        row.place = index > 0 ? visitors.at(index).place : QString();
        row.lines = it.value().values().toVector();
        rows.append(row);
    }
    // The sort is stable, so visitors whose names compareNames holds equal keep their
    // visitor-number order.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const ReseatListRow &a, const ReseatListRow &b) {
        return compareNames(collator, a.name, b.name) < 0;
    });
    return rows;
}

namespace {

// Columns from the left edge of the text area, millimetres; 186 mm in all.
enum Column { ColName, ColPlace, ColFrom, ColTo, ColumnCount };
// 56 + 36 + 45 + 49 = 186 mm, the width between the margins. These widths are used as they stand,
// with no fitting to the texts.
constexpr double kColumnWidth[ColumnCount] = {56, 36, 45, 49};
constexpr double kCellPadding = 1.0;

class ReseatListPainter
{
public:
    ReseatListPainter(QPainter &p, double dotsPerMm)
        : m_p(p)
        , m_k(dotsPerMm)
        , m_text(sansface::font())
    {
        m_text.setPointSizeF(9.0);
        m_bold = m_text;
        m_bold.setBold(true);
        m_heading = m_bold;
        m_heading.setPointSizeF(13.0);
        m_small = m_text;
        m_small.setPointSizeF(8.0);
    }

    QRectF mm(double x, double y, double w, double h) const { return QRectF(x * m_k, y * m_k, w * m_k, h * m_k); }

    void textIn(const QRectF &r, const QString &text, Qt::Alignment align, const QFont &font)
    {
        m_p.setFont(font);
        const QFontMetricsF fm(font, m_p.device());
        m_p.drawText(r, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                     fm.elidedText(printable(text), Qt::ElideRight, r.width()));
    }

    // The left edge is the margin plus the fixed widths of the columns before this one. Every cell
    // is left-aligned, one line high and inset by the padding on both sides.
    void cellText(int column, double top, const QString &text, const QFont &font)
    {
        double left = reseatlist::Margin;
        for (int c = 0; c < column; ++c)
            left += kColumnWidth[c];
        textIn(mm(left + kCellPadding, top, kColumnWidth[column] - 2 * kCellPadding, reseatlist::LineHeight), text,
               Qt::AlignLeft, font);
    }

    // An 8 mm title, then one line that names the target variant first and the variant being left
    // second, in the order of the arg() arguments.
    void heading(int fromVariant, int toVariant)
    {
        textIn(mm(reseatlist::Margin, reseatlist::Margin, textWidth(), 8.0), QStringLiteral("Umsetzungsliste"),
               Qt::AlignLeft, m_heading);
        textIn(mm(reseatlist::Margin, reseatlist::Margin + 8.0, textWidth(), reseatlist::LineHeight),
               QStringLiteral("Bestuhlung „%1“ statt „%2“: diese Besucher haben neue Plätze.")
                   .arg(hall::variantName(toVariant), hall::variantName(fromVariant)),
               Qt::AlignLeft, m_text);
    }

    double header(double top)
    {
        m_p.fillRect(mm(reseatlist::Margin, top, textWidth(), reseatlist::HeaderHeight), QColor(0xE4, 0xE4, 0xE4));
        const QString titles[ColumnCount] = {QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("bisher"),
                                             QStringLiteral("neu")};
        const double textTop = top + (reseatlist::HeaderHeight - reseatlist::LineHeight) / 2;
        for (int c = 0; c < ColumnCount; ++c)
            cellText(c, textTop, titles[c], m_bold);
        line(top + reseatlist::HeaderHeight, 0.3);
        return top + reseatlist::HeaderHeight;
    }

    // Name and place stand on the first line only. Each seat line sets the old seat beside the new
    // one, one LineHeight below the line before it.
    double row(double top, const ReseatListRow &r)
    {
        const double textTop = top + reseatlist::RowPadding / 2;
        m_p.setPen(Qt::black);
        cellText(ColName, textTop, r.name, m_text);
        cellText(ColPlace, textTop, r.place, m_text);
        for (int l = 0; l < r.lines.size(); ++l) {
            const ReseatListLine &seat = r.lines.at(l);
            const double y = textTop + l * reseatlist::LineHeight;
            cellText(ColFrom, y, seat.from, m_text);
            cellText(ColTo, y, seat.to.isEmpty() ? reseatlist::notPlacedText() : seat.to,
                     seat.to.isEmpty() ? m_bold : m_text);
        }
        const double bottom = top + reseatlist::rowHeight(r);
        line(bottom, 0.1);
        return bottom;
    }

    void totals(double top, const QVector<ReseatListRow> &rows)
    {
        // Each line counts once: first as renumbered, or else as not placed when it has no target,
        // or else as moved.
        int moved = 0, notPlaced = 0, renumbered = 0;
        for (const ReseatListRow &r : rows) {
            for (const ReseatListLine &l : r.lines)
                (l.renumbered ? renumbered : l.to.isEmpty() ? notPlaced : moved) += 1;
        }
        line(top + 1.0, 0.4);
        // Moved seats always appear, even as 0. The other two parts are joined with a comma only
        // when they are above zero, each in the singular for exactly one.
        QString text = moved == 1 ? QStringLiteral("1 Platz umgesetzt") : QStringLiteral("%1 Plätze umgesetzt").arg(moved);
        if (renumbered > 0)
            text += renumbered == 1 ? QStringLiteral(", 1 Platz mit neuer Nummer")
                                    : QStringLiteral(", %1 Plätze mit neuer Nummer").arg(renumbered);
        if (notPlaced > 0)
            text += notPlaced == 1 ? QStringLiteral(", 1 Platz ohne neuen Platz")
                                   : QStringLiteral(", %1 Plätze ohne neuen Platz").arg(notPlaced);
        textIn(mm(reseatlist::Margin + kCellPadding, top + 2.5, textWidth(), reseatlist::LineHeight), text,
               Qt::AlignLeft, m_bold);
    }

    void footer(const QString &title1, const QString &title2, int page, int pages)
    {
        const double top = reseatlist::PageHeight - reseatlist::Margin - reseatlist::FooterHeight;
        line(top + 2.0, 0.2);
        const double pageWidth = 30.0;
        QString titles = printable(title1).trimmed();
        const QString second = printable(title2).trimmed();
        if (!second.isEmpty())
            titles += (titles.isEmpty() ? QString() : QStringLiteral(" – ")) + second;
        textIn(mm(reseatlist::Margin, top + 3.0, textWidth() - pageWidth - 2, reseatlist::LineHeight), titles,
               Qt::AlignLeft, m_small);
        textIn(mm(reseatlist::Margin + textWidth() - pageWidth, top + 3.0, pageWidth, reseatlist::LineHeight),
               QStringLiteral("Seite %1 von %2").arg(page).arg(pages), Qt::AlignRight, m_small);
    }

private:
    static double textWidth() { return reseatlist::PageWidth - 2 * reseatlist::Margin; }

    void line(double y, double widthMm)
    {
        m_p.setPen(QPen(Qt::black, widthMm * m_k));
        m_p.drawLine(QPointF(reseatlist::Margin * m_k, y * m_k),
                     QPointF((reseatlist::Margin + textWidth()) * m_k, y * m_k));
        m_p.setPen(Qt::black);
    }

    QPainter &m_p;
    double m_k;
    QFont m_text, m_bold, m_heading, m_small;
};

} // namespace

bool printReseatList(QPagedPaintDevice *device, const QVector<ReseatListRow> &rows, int fromVariant, int toVariant,
                     const QString &title1, const QString &title2, QString *error,
                     const std::function<void()> &abortJob)
{
    // No progress callback here: the whole list is painted unless the job itself fails.
    PrintJob job(device, error, abortJob);
    if (!job.beginOnA4Sheet())
        return false;
    ReseatListPainter pages(job.painter(), device->logicalDpiY() / 25.4);
    // Each height comes from reseatlist::rowHeight, the same value row() advances by, so the cut
    // matches the painting.
    QVector<double> heights;
    for (const ReseatListRow &r : rows)
        heights.append(reseatlist::rowHeight(r));
    // The page breaks follow the door list's rule: never a page without rows
    // but for the totals of an empty list, a row never cut.
    const QVector<DoorListPage> cut = paginateRows(heights, reseatlist::BodyHeight, reseatlist::TotalsHeight);
    for (int i = 0; i < cut.size(); ++i) {
        if (i > 0 && !job.newPage())
            return false;
        pages.heading(fromVariant, toVariant);
        double y = pages.header(reseatlist::Margin + reseatlist::HeadingHeight);
        const DoorListPage &page = cut.at(i);
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r)
            y = pages.row(y, rows.at(r));
        // The totals count over all rows of the list, even though they stand only on the last
        // page.
        if (page.totals)
            pages.totals(y, rows);
        pages.footer(title1, title2, i + 1, int(cut.size()));
    }
    return job.finish();
}
