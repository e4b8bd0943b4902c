/*
 * Lets the operator edit a reseating proposal by clicking on the plan, and draws the proposal's
 * marks over the plan. Between calls, click() keeps the chosen moving seat in m_picked. The first
 * click picks a seat. The second click hands that seat's new place to reseat::changeMove and
 * clears the pick. paintMarks reads m_picked to draw that seat's marks thicker.
 */
#include "reseatpreview.h"

#include "reseatquestion.h"
#include "seatplanrenderer.h"

#include <QImage>
#include <QPainter>
#include <QPen>

ReseatPreview::ReseatPreview(reseat::Proposal proposal)
    : m_proposal(std::move(proposal))
{
}

QColor ReseatPreview::fromColor() { return QColor(Qt::black); }
QColor ReseatPreview::toColor() { return QColor(0, 70, 255); }
QColor ReseatPreview::notPlacedColor() { return QColor(230, 0, 0); }

// Works on a copy, so the table passed in stays as it is and only the result shows apply's
// changes.
SeatTable ReseatPreview::seatsAfter(const SeatTable &seatsNow) const
{
    SeatTable after = seatsNow;
    reseat::apply(after, m_proposal);
    return after;
}

// Scans every visitor's moves for the one leaving from this seat; 0 when no move leaves it.
qint32 ReseatPreview::ownerOf(int from) const
{
    for (const reseat::VisitorMoves &v : m_proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            if (m.from == from)
                return v.visitorId;
        }
    }
    return 0;
}

namespace {

QString seatName(int row, int number)
{
    return QStringLiteral("Reihe %1 Platz %2").arg(row).arg(number);
}

} // namespace

QString ReseatPreview::click(const SeatTable &seatsNow, const VisitorList &visitors, int seat)
{
    // Seat 0 and seats past the table's end give an empty status line and change nothing.
    if (seat <= 0 || seat >= seatsNow.size())
        return QString();
    // A click on a moving seat picks it; without a seat picked, so does a
    // click on the seat a booking goes to.
    int from = m_proposal.moveOf(seat) ? seat : 0;
    // With a seat already picked, a click on another booking's target is not a pick but a new
    // place offered to changeMove; if several moves go to the seat, the last one found is picked.
    if (!from && !m_picked) {
        for (const reseat::VisitorMoves &v : m_proposal.visitors) {
            for (const reseat::Move &m : v.moves) {
                if (m.to == seat)
                    from = m.from;
            }
        }
    }
    if (from) {
        m_picked = from;
        const Seat &s = seatsNow[from];
        return QStringLiteral("%1 von %2 (%3): neuen Platz anklicken.")
            .arg(seatName(s.row, s.number), visitorLabel(visitors, ownerOf(from)),
                 QStringLiteral("Kat. %1").arg(s.category));
    }
    if (!m_picked)
        return QStringLiteral("Erst einen umzusetzenden Platz anklicken (schwarz gestrichelt).");
    QString why;
    // On a refusal the pick stays, so the operator can try another seat; why carries the reason.
    if (!reseat::changeMove(m_proposal, seatsNow, m_picked, seat, &why))
        return why;
    const Seat &s = seatsNow[m_picked];
    // The new seat's number comes from reseat::numberIn with the proposal's toVariant, not from
    // the seat's own number field.
    const QString text = QStringLiteral("%1 von %2 kommt nach %3.")
                             .arg(seatName(s.row, s.number), visitorLabel(visitors, ownerOf(m_picked)),
                                  seatName(seatsNow[seat].row, reseat::numberIn(seatsNow, seat, m_proposal.toVariant)));
    m_picked = 0;
    return text;
}

void ReseatPreview::paintMarks(QImage &plan, const SeatTable &seats) const
{
    QPainter p(&plan);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const auto frame = [&p](const QRectF &box, const QColor &colour, double width) {
        p.setPen(QPen(colour, width));
        // The box grows by half the pen width on each side, so the stroke lies outside the seat
        // box; width 3 grows it by 1.5.
        p.drawRect(box.adjusted(-width / 2, -width / 2, width / 2, width / 2));
    };
    for (const reseat::VisitorMoves &v : m_proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            // Moves whose seats lie outside the table are skipped; a target of 0 or below means no
            // seat was found and gets only a frame in notPlacedColor on the old seat.
            if (m.from <= 0 || m.from >= seats.size() || m.to >= seats.size())
                continue;
            // The picked seat's marks are drawn twice as thick, 6 against 3.
            const double width = m.from == m_picked ? 6.0 : 3.0;
            const QRectF fromBox = plangeo::seatBox(seats[m.from]);
            if (m.to <= 0) {
                frame(fromBox, notPlacedColor(), width);
                continue;
            }
            const QRectF toBox = plangeo::seatBox(seats[m.to]);
            // The old seat dashed: the category frames are solid.
            p.setPen(QPen(fromColor(), width, Qt::DashLine));
            p.drawRect(fromBox.adjusted(-width / 2, -width / 2, width / 2, width / 2));
            frame(toBox, toColor(), width);
            p.setPen(QPen(toColor(), width / 2, Qt::DashLine));
            p.drawLine(fromBox.center(), toBox.center());
        }
    }
}

QString ReseatPreview::summary(const VisitorList &visitors) const
{
    QString text = QStringLiteral("%1 von %2 Plätzen finden einen neuen Platz.")
                       .arg(m_proposal.placedCount())
                       .arg(m_proposal.seatCount());
    // Names follow the order notPlaced gives, each through visitorLabel.
    const QVector<qint32> left = m_proposal.notPlaced();
    if (!left.isEmpty()) {
        QStringList names;
        for (qint32 id : left)
            names << visitorLabel(visitors, id);
        text += QStringLiteral(" Ohne Platz: %1.").arg(names.join(QStringLiteral(", ")));
    }
    return text;
}
