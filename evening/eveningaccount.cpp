#include "eveningaccount.h"

#include "price.h"
#include "printable.h"
#include "sansface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PaymentCount = 3;

// Whole cents of an amount in euro. Sums are kept in cents, so that adding
// many prices never shows a float remainder such as 0,30000000000000004.
qint64 cents(double euro)
{
    // Far beyond any takings; keeps the rounding inside 64 bits.
    constexpr double Limit = 1e15;
    if (!std::isfinite(euro))
        return 0;
    return qRound64(qBound(-Limit, euro * 100.0, Limit));
}

struct CentLine
{
    int seats = 0;
    qint64 cents = 0;

    EveningAccount::Line line() const { return {seats, price::fromCents(cents)}; }
};

} // namespace

namespace eveningaccount {

EveningAccount compute(const SeatTable &seats, const DoorSaleList &sales, const QHash<int, qint64> &admitted)
{
    std::array<CentLine, 3> advance;
    CentLine advanceTotal;
    std::array<CentLine, PaymentCount> door;

    // The visitors made for door sales, with the payment of their sale. A
    // sale of no known payment is no door sale at all: its seats count as
    // sold before the evening, as there is no line at the door to show them.
    QHash<qint32, int> saleOfVisitor;
    for (const DoorSale &sale : sales) {
        const int payment = int(sale.payment);
        if (payment < 0 || payment >= PaymentCount)
            continue;
        // A free sale took nothing, whatever price it carries.
        if (sale.payment != DoorSale::Free)
            door[std::size_t(payment)].cents += cents(sale.price);
        if (sale.visitor != 0 && !saleOfVisitor.contains(sale.visitor))
            saleOfVisitor.insert(sale.visitor, payment);
    }

    EveningAccount account;
    for (int j = 1; j < seats.size(); ++j) {
        const Seat &s = seats.at(j);
        if (s.visitorId == 0)
            continue;
        if (admitted.contains(j))
            ++account.admittedSeats;
        else
            ++account.notAdmittedSeats;

        const auto sale = saleOfVisitor.constFind(s.visitorId);
        if (sale != saleOfVisitor.constEnd()) {
            // The sale says what was taken for its seats; their own prices
            // do not count.
            ++door[std::size_t(*sale)].seats;
            continue;
        }
        const qint64 seatCents = cents(double(s.price));
        // A seat of no category 1..3 (never one of the built-in hall) has no
        // line of its own but still counts in the total of the advance sale,
        // so no booked seat and no euro goes missing.
        if (s.category >= 1 && s.category <= 3) {
            CentLine &line = advance[std::size_t(s.category - 1)];
            ++line.seats;
            line.cents += seatCents;
        }
        ++advanceTotal.seats;
        advanceTotal.cents += seatCents;
    }

    CentLine doorTotal;
    for (std::size_t i = 0; i < door.size(); ++i) {
        account.door[i] = door[i].line();
        doorTotal.seats += door[i].seats;
        doorTotal.cents += door[i].cents;
    }
    for (std::size_t i = 0; i < advance.size(); ++i)
        account.advance[i] = advance[i].line();
    account.advanceTotal = advanceTotal.line();
    account.doorTotal = doorTotal.line();
    account.expectedCash = account.door[DoorSale::Cash].sum;
    return account;
}

namespace {

// The page in millimetres, A4 portrait, with the door list's margin.
constexpr double PageWidth = 210.0;
constexpr double PageHeight = 297.0;
constexpr double Margin = 12.0;
constexpr double TextWidth = PageWidth - 2 * Margin;

constexpr double HeadingHeight = 10.0;
constexpr double TitleHeight = 7.0;
constexpr double SectionHeight = 9.0; // a section's heading, with room above it
constexpr double LineHeight = 6.0;
constexpr double Indent = 4.0;        // the lines under a section's heading
// Right edges of the seats and the euro of a line, from the left margin.
constexpr double SeatsRight = 120.0;
constexpr double EuroRight = TextWidth;
constexpr double SeatsWidth = 40.0;
constexpr double EuroWidth = 50.0;
constexpr double CashBoxWidth = 96.0;
constexpr double CashBoxHeight = 14.0;

QString euro(double value)
{
    return price::formatCents(cents(value)) + QStringLiteral(" €");
}

QString seatCount(int seats)
{
    return seats == 1 ? QStringLiteral("1 Platz") : QStringLiteral("%1 Plätze").arg(seats);
}

class AccountPainter
{
public:
    AccountPainter(QPainter &p, const QRectF &page) : m_p(p), m_origin(page.topLeft())
    {
        // The page need not fill the device (a preview, a part of a sheet):
        // millimetres come from the page, and the faces are scaled from the
        // device's resolution to the page's, so everything keeps its place.
        m_k = std::min(page.width() / PageWidth, page.height() / PageHeight);
        const double dpi = p.device() ? p.device()->logicalDpiY() : 72.0;
        const double scale = dpi > 0 ? m_k * 25.4 / dpi : 1.0;
        const auto face = [scale](double points, bool bold) {
            QFont f = sansface::font();
            f.setPointSizeF(points * scale);
            f.setBold(bold);
            return f;
        };
        m_heading = face(16.0, true);
        m_title1 = face(12.0, true);
        m_title2 = face(11.0, false);
        m_section = face(11.0, true);
        m_text = face(10.0, false);
        m_bold = face(10.0, true);
        m_box = face(11.0, false);
    }

    QRectF mm(double x, double y, double w, double h) const
    {
        return QRectF(m_origin.x() + x * m_k, m_origin.y() + y * m_k, w * m_k, h * m_k);
    }

    // One line of text, shortened with "…" when it does not fit.
    void text(const QRectF &r, const QString &s, Qt::Alignment align, const QFont &font)
    {
        m_p.setFont(font);
        const QFontMetricsF fm(font, m_p.device());
        const QString shown = fm.elidedText(printable(s), Qt::ElideRight, r.width());
        m_p.drawText(r, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }

    void rule(double x, double y, double width, double thickness)
    {
        m_p.setPen(QPen(Qt::black, thickness * m_k));
        m_p.drawLine(mm(x, y, 0, 0).topLeft(), mm(x + width, y, 0, 0).topLeft());
        m_p.setPen(Qt::black);
    }

    double heading(double y, const QString &title1, const QString &title2, const QDate &date)
    {
        const QString day = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        text(mm(Margin, y, TextWidth - 45, HeadingHeight), QStringLiteral("Abrechnung"), Qt::AlignLeft, m_heading);
        text(mm(Margin + TextWidth - 40, y, 40, HeadingHeight), day, Qt::AlignRight, m_title2);
        y += HeadingHeight;
        // An empty title takes no line.
        const auto titleLine = [&](const QString &title, const QFont &font) {
            const QString t = printable(title).trimmed();
            if (t.isEmpty())
                return;
            text(mm(Margin, y, TextWidth, TitleHeight), t, Qt::AlignLeft, font);
            y += TitleHeight;
        };
        titleLine(title1, m_title1);
        titleLine(title2, m_title2);
        y += 2.0;
        rule(Margin, y, TextWidth, 0.4);
        return y + 2.0;
    }

    double section(double y, const QString &name)
    {
        text(mm(Margin, y + SectionHeight - LineHeight - 1.0, TextWidth, LineHeight), name, Qt::AlignLeft, m_section);
        return y + SectionHeight;
    }

    double line(double y, const QString &label, const EveningAccount::Line &l, bool total = false)
    {
        const QFont &font = total ? m_bold : m_text;
        if (total) {
            rule(Margin + Indent, y + 0.5, TextWidth - Indent, 0.25);
            y += 1.0;
        }
        const double labelLeft = Margin + Indent;
        text(mm(labelLeft, y, Margin + SeatsRight - SeatsWidth - labelLeft - 2, LineHeight), label, Qt::AlignLeft,
             font);
        text(mm(Margin + SeatsRight - SeatsWidth, y, SeatsWidth, LineHeight), seatCount(l.seats), Qt::AlignRight,
             font);
        text(mm(Margin + EuroRight - EuroWidth, y, EuroWidth, LineHeight), euro(l.sum), Qt::AlignRight, font);
        return y + LineHeight;
    }

    double plainLine(double y, const QString &s)
    {
        text(mm(Margin + Indent, y, TextWidth - Indent, LineHeight), s, Qt::AlignLeft, m_text);
        return y + LineHeight;
    }

    // The framed box the counted cash is written into by hand, and the cash
    // the door sales should have brought beside it.
    double cashBox(double y, double expected)
    {
        const QRectF box = mm(Margin, y, CashBoxWidth, CashBoxHeight);
        m_p.setPen(QPen(Qt::black, 0.35 * m_k));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(box);
        m_p.setPen(Qt::black);
        text(mm(Margin + 3, y, CashBoxWidth - 6, CashBoxHeight), QStringLiteral("Kasse gezählt: ________ €"),
             Qt::AlignLeft, m_box);
        const double besideLeft = Margin + CashBoxWidth + 6;
        text(mm(besideLeft, y, Margin + TextWidth - besideLeft, CashBoxHeight),
             QStringLiteral("Erwartet (Bar): ") + euro(expected), Qt::AlignRight, m_box);
        return y + CashBoxHeight;
    }

private:
    QPainter &m_p;
    QPointF m_origin;
    double m_k = 1.0;
    QFont m_heading, m_title1, m_title2, m_section, m_text, m_bold, m_box;
};

} // namespace

void paint(QPainter &painter, const QRectF &page, const EveningAccount &account, const QString &title1,
           const QString &title2, const QDate &date)
{
    painter.save();
    AccountPainter p(painter, page);
    double y = p.heading(Margin, title1, title2, date);

    y = p.section(y, QStringLiteral("Vorverkauf"));
    for (std::size_t k = 0; k < account.advance.size(); ++k)
        y = p.line(y, QStringLiteral("Kat. %1").arg(k + 1), account.advance[k]);
    y = p.line(y, QStringLiteral("Summe Vorverkauf"), account.advanceTotal, true);

    y = p.section(y + 3.0, QStringLiteral("Abendkasse"));
    for (const DoorSale::Payment payment : {DoorSale::Cash, DoorSale::Card, DoorSale::Free})
        y = p.line(y, doorsale::paymentName(payment), account.door[std::size_t(payment)]);
    y = p.line(y, QStringLiteral("Summe Abendkasse"), account.doorTotal, true);

    y = p.section(y + 3.0, QStringLiteral("Einlass"));
    y = p.plainLine(y, QStringLiteral("Eingelassen: ") + seatCount(account.admittedSeats));
    y = p.plainLine(y, QStringLiteral("Nicht eingelassen: ") + seatCount(account.notAdmittedSeats));

    p.cashBox(y + 12.0, account.expectedCash);
    painter.restore();
}

} // namespace eveningaccount
