#include "visitortable.h"

#include "numformat.h"

namespace {

// Seats with visitorId 0 are free; only positive numbers name a visitor.
bool isBooked(const Seat &seat)
{
    return seat.visitorId > 0;
}

QString seatPiece(const Seat &seat)
{
    return numformat::integer(seat.row, 2) + QLatin1Char('/')
            + numformat::integer(seat.number, 2) + QLatin1Char(' ');
}

} // namespace

QStringList visitorTableHeaders()
{
    return { QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort"),
             QStringLiteral("Bemerkung"), QStringLiteral("Plätze") };
}

QString idText(qint32 id)
{
    return (QStringLiteral("000") + QString::number(id)).right(3);
}

QString seatText(const SeatTable &seats, qint32 id)
{
    QString text;
    if (id <= 0)
        return text;
    for (int j = 1; j < seats.size(); ++j) {
        if (isBooked(seats.at(j)) && seats.at(j).visitorId == id)
            text += seatPiece(seats.at(j));
    }
    return text;
}

QHash<qint32, QString> seatTextsById(const SeatTable &seats)
{
    QHash<qint32, QString> texts;
    for (int j = 1; j < seats.size(); ++j) {
        if (isBooked(seats.at(j)))
            texts[seats.at(j).visitorId] += seatPiece(seats.at(j));
    }
    return texts;
}

QVector<QStringList> visitorTableRows(const VisitorList &visitors, const SeatTable &seats)
{
    // One pass over the seats collects every visitor's seat text, so the
    // build does not walk all seats once per visitor.
    const QHash<qint32, QString> seatTexts = seatTextsById(seats);

    QVector<QStringList> rows;
    rows.reserve(qMax(0, int(visitors.size()) - 1));
    for (int i = 1; i < visitors.size(); ++i) {
        const Visitor &p = visitors.at(i);
        rows.append({ idText(p.id), p.name, p.place, p.remark, seatTexts.value(p.id) });
    }
    return rows;
}
