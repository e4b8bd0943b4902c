#pragma once

#include "bookingstate.h"
#include "seatchanges.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

// The rules of the door that do not change the concert themselves: the
// desk's name and clock, the journals every admission and sale is written
// to before it counts, replaying every desk's journal into the bookings,
// and the texts the door shows.
class ConcertDoor
{
public:
    // The desk's name, part of its journal's name ("tuer2"); empty for the
    // main desk. False for a name that cannot be part of a file name.
    bool setDesk(const QString &desk);
    QString desk() const { return m_desk; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const;
    // This desk's journal beside the data file; empty without a file.
    QString journalPath(const QString &dataFile) const;

    // Why nothing can be admitted or sold now; empty when it can. shared:
    // the concert is in a database, which holds the door's rows itself.
    static QString refusal(bool shared, const QString &fileName, const QString &fileConcertId,
                           const QString &concertId);
    // Writes the admissions a step sets (forward) or takes back, those not
    // already as the step leaves them, to the journal.
    bool writeAdmissions(const QString &journal, const QString &code, const QVector<SeatAdmission> &admissions,
                         const QHash<int, qint64> &admitted, bool forward, QString *error) const;
    // Writes a sale (forward) or its cancellation to the journal.
    bool writeSale(const QString &journal, const QString &code, const Visitor &visitor, const DoorSale &sale,
                   const QVector<SeatEdit> &seats, bool forward, QString *error) const;

    // Replays every desk's journal of the data file into the state (whose
    // admissions start empty); the problems found, in German.
    QStringList merge(BookingState &state, const QString &dataFile,
                      const std::function<QString(int)> &seatName) const;
    // A concert saved under another name takes its door's journals along.
    static bool carryJournals(const QString &from, const QString &to, QString *error);

    // "Reihe 3 Platz 5, 6; Reihe 4 Platz 1"
    static QString seatsText(const SeatTable &seats, const QVector<int> &which);
    static QVector<int> seatsOfNumber(const SeatTable &seats, qint32 id);
    // The wished number when no visitor, seat or sale holds it, else one
    // above the highest in use.
    static qint32 unusedNumber(const BookingState &state, qint32 wish);
    // The name the next sale's visitor gets: "Abendkasse 3".
    static QString nextDoorSaleName(const VisitorList &visitors);

private:
    QString m_desk;
    std::function<QDateTime()> m_clock;
};
