#include "ticketlayout.h"

#include "numformat.h"

namespace {

constexpr int TitleSize = 70;
constexpr int SubtitleSize = 50;
constexpr int NameSize = 60;
constexpr int SeatSize = 50;

constexpr float FirstColumn = 2.5f;
constexpr float SecondColumn = 25.0f;
constexpr float FirstSeatRow = 6.0f;
constexpr float RowAfterLastSeat = 11.0f;

} // namespace

QString ticketSeatText(const Seat &seat)
{
    return QStringLiteral("Reihe ") + numformat::integer(seat.row, 2)
        + QStringLiteral(" Platz ") + numformat::integer(seat.number, 2)
        + QStringLiteral("  ") + numformat::fixed(double(seat.price), 4, 2)
        + QStringLiteral("€");
}

QString ticketSumText(float sum)
{
    return QStringLiteral("Summe ") + numformat::fixed(double(sum), 20, 2) + QStringLiteral("€");
}

QVector<TicketLine> ticketLayout(const QString &title1, const QString &title2,
                                 const VisitorList &visitors, const SeatTable &seats, int Nr)
{
    QVector<TicketLine> lines;
    float row = 1.0f;
    float column = FirstColumn;
    float summe = 0.0f;

    lines.append({title1, TitleSize, row, column});
    row += 1.75f;
    lines.append({title2, SubtitleSize, row, column});
    row = 3.5f;

    if (Nr >= 1) {
        if (Nr >= visitors.size())
            return lines;
        const Visitor &person = visitors.at(Nr);
        lines.append({person.name, NameSize, row, column});
        row += 1.5f;
        for (int i = 1; i < seats.size(); ++i) {
            const Seat &seat = seats.at(i);
            if (seat.visitorId <= 0 || seat.visitorId != person.id)
                continue;
            row += 1.0f;
            summe += seat.price;
            // Five lines fill the first column; every further line starts
            // the second column again at its top.
            if (!(row < RowAfterLastSeat)) {
                column = SecondColumn;
                row = FirstSeatRow;
            }
            lines.append({ticketSeatText(seat), SeatSize, row, column});
        }
    } else {
        const qint64 k = -qint64(Nr);
        if (k >= seats.size())
            return lines;
        const Seat &seat = seats.at(int(k));
        lines.append({QStringLiteral("NN"), NameSize, row, column});
        summe = seat.price;
        row = FirstSeatRow;
        lines.append({ticketSeatText(seat), SeatSize, row, column});
    }

    if (summe > 0.0f) {
        row += 1.0f;
        lines.append({ticketSumText(summe), SeatSize, row, column});
    }
    return lines;
}
