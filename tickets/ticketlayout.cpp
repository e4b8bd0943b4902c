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

QString ticketSeatText(const TPlatz &seat)
{
    return QStringLiteral("Reihe ") + numformat::integer(seat.Reihe, 2)
        + QStringLiteral(" Platz ") + numformat::integer(seat.PlatzNr, 2)
        + QStringLiteral("  ") + numformat::fixed(double(seat.Preis), 4, 2)
        + QStringLiteral("€");
}

QString ticketSumText(float sum)
{
    return QStringLiteral("Summe ") + numformat::fixed(double(sum), 20, 2) + QStringLiteral("€");
}

QVector<TicketLine> ticketLayout(const QString &titel1, const QString &titel2,
                                 const PersonList &persons, const SeatTable &seats, int Nr)
{
    QVector<TicketLine> lines;
    float zeile = 1.0f;
    float spalte = FirstColumn;
    float summe = 0.0f;

    lines.append({titel1, TitleSize, zeile, spalte});
    zeile += 1.75f;
    lines.append({titel2, SubtitleSize, zeile, spalte});
    zeile = 3.5f;

    if (Nr >= 1) {
        if (Nr >= persons.size())
            return lines;
        const TPerson &person = persons.at(Nr);
        lines.append({person.Name, NameSize, zeile, spalte});
        zeile += 1.5f;
        for (int i = 1; i < seats.size(); ++i) {
            const TPlatz &seat = seats.at(i);
            if (seat.GastNr <= 0 || seat.GastNr != person.Id)
                continue;
            zeile += 1.0f;
            summe += seat.Preis;
            // Five lines fill the first column; every further line starts
            // the second column again at its top.
            if (!(zeile < RowAfterLastSeat)) {
                spalte = SecondColumn;
                zeile = FirstSeatRow;
            }
            lines.append({ticketSeatText(seat), SeatSize, zeile, spalte});
        }
    } else {
        const qint64 k = -qint64(Nr);
        if (k >= seats.size())
            return lines;
        const TPlatz &seat = seats.at(int(k));
        lines.append({QStringLiteral("NN"), NameSize, zeile, spalte});
        summe = seat.Preis;
        zeile = FirstSeatRow;
        lines.append({ticketSeatText(seat), SeatSize, zeile, spalte});
    }

    if (summe > 0.0f) {
        zeile += 1.0f;
        lines.append({ticketSumText(summe), SeatSize, zeile, spalte});
    }
    return lines;
}
