/*
 * Turns the titles, the visitor and seat tables and an entry number into the lines of one or more
 * admission tickets, each line with its text, pixel size and place in rows and columns. The text
 * helpers format a seat, a sum and a part number. ticketLayouts does the work, and ticketLayout
 * takes its first ticket, so the two cannot differ.
 */
#include "ticketlayout.h"

#include "numformat.h"

#include <algorithm>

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
    // With the two blanks before the price, the second is a padding blank when the price begins
    // with a digit, so placeLine makes it as wide as a digit and the prices line up.
    return QStringLiteral("Reihe ") + numformat::integer(seat.row, 2)
        + QStringLiteral(" Platz ") + numformat::integer(seat.number, 2)
        + QStringLiteral("  ") + numformat::fixed(double(seat.price), 4, 2)
        + QStringLiteral("€");
}

QString ticketSumText(float sum)
{
    return QStringLiteral("Summe ") + numformat::fixed(double(sum), 20, 2) + QStringLiteral("€");
}

QString ticketPartText(int part, int count)
{
    return QStringLiteral("Karte %1 von %2").arg(part).arg(count);
}

QVector<TicketLine> ticketLayout(const QString &title1, const QString &title2,
                                 const VisitorList &visitors, const SeatTable &seats, int Nr)
{
    // ticketLayouts returns at least one ticket on every path, so value(0) is never the empty
    // default; with no code passed, no Code line is added.
    return ticketLayouts(title1, title2, visitors, seats, Nr).value(0);
}

QVector<QVector<TicketLine>> ticketLayouts(const QString &title1, const QString &title2,
                                           const VisitorList &visitors, const SeatTable &seats, int Nr,
                                           const QString &code)
{
    QVector<TicketLine> head;
    head.append({title1, TitleSize, 1.0f, FirstColumn});
    head.append({title2, SubtitleSize, 2.75f, FirstColumn});
    const float nameRow = 3.5f;

    // The Code line keeps row and column zero, because drawCode places the symbol on the stub
    // whatever they say.
    const auto finish = [&code](QVector<TicketLine> lines) {
        if (!code.isEmpty())
            lines.append({code, 0, 0.0f, 0.0f, TicketLine::Code});
        return lines;
    };

    if (Nr <= 0) {
        // Negated in 64 bits, so Nr at the smallest int cannot overflow.
        const qint64 k = -qint64(Nr);
        if (k >= seats.size())
            return {finish(head)};
        const Seat &seat = seats.at(int(k));
        QVector<TicketLine> lines = head;
        lines.append({QStringLiteral("NN"), NameSize, nameRow, FirstColumn});
        lines.append({ticketSeatText(seat), SeatSize, FirstSeatRow, FirstColumn});
        if (seat.price > 0.0f)
            lines.append({ticketSumText(seat.price), SeatSize, FirstSeatRow + 1.0f, FirstColumn});
        return {finish(lines)};
    }
    if (Nr >= visitors.size())
        return {finish(head)};

    const Visitor &person = visitors.at(Nr);
    QVector<int> own;
    // Seat index 0 is never matched, and a visitor whose Id is not positive owns no seats.
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &seat = seats.at(i);
        if (seat.visitorId > 0 && seat.visitorId == person.id)
            own.append(i);
    }
    // Ceiling division with a minimum of one: 23 seats give (23 + 9) / 10 = 3 tickets of 10, 10
    // and 3 seats, and no seats still give one ticket with the name only.
    const int count = std::max<int>(1, int((own.size() + SeatsPerTicket - 1) / SeatsPerTicket));
    // Kept across all parts, so the last ticket shows the total of every seat.
    float summe = 0.0f;
    QVector<QVector<TicketLine>> tickets;
    for (int part = 0; part < count; ++part) {
        QVector<TicketLine> lines = head;
        lines.append({person.name, NameSize, nameRow, FirstColumn});
        float row = nameRow + 1.5f;
        float column = FirstColumn;
        const int end = std::min<int>(int(own.size()), (part + 1) * SeatsPerTicket);
        for (int n = part * SeatsPerTicket; n < end; ++n) {
            const Seat &seat = seats.at(own.at(n));
            row += 1.0f;
            summe += seat.price;
            // Five lines fill the first column, the next five the second.
            if (!(row < RowAfterLastSeat)) {
                // The first five seats take rows 6 to 10. The sixth reaches 11 and starts the
                // second column, again at row 6.
                column = SecondColumn;
                row = FirstSeatRow;
            }
            lines.append({ticketSeatText(seat), SeatSize, row, column});
        }
        const bool last = part == count - 1;
        if (count > 1)
            lines.append({ticketPartText(part + 1, count), SeatSize, RowAfterLastSeat, FirstColumn});
        // On a single ticket the sum follows the last seat: with three seats the last is at row 8,
        // so the sum goes to row 9 of the first column.
        if (last && summe > 0.0f) {
            if (count > 1)
                lines.append({ticketSumText(summe), SeatSize, RowAfterLastSeat, SecondColumn});
            else
                lines.append({ticketSumText(summe), SeatSize, row + 1.0f, column});
        }
        tickets.append(finish(lines));
    }
    return tickets;
}
