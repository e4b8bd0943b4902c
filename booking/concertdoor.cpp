/*
 * Holds the door's desk name and clock and the rules that do not touch the concert itself. It
 * decides whether admitting may start, and writes each admission, take-back, sale or cancellation
 * to a journal before the caller lets it count. It also moves a concert's journals to a new data
 * file and builds the texts and numbers the door hands out. Only the desk and the clock are state;
 * now() stamps every journal line.
 */
#include "concertdoor.h"

#include "admissionjournal.h"
#include "register.h"
#include "seatname.h"
#include "ticketcode.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

bool ConcertDoor::setDesk(const QString &desk)
{
    // An empty name is the main desk. A rejected name leaves the current desk unchanged.
    if (!desk.isEmpty() && !admissionjournal::isDeskName(desk))
        return false;
    m_desk = desk;
    return true;
}

QDateTime ConcertDoor::now() const
{
    // The injected clock wins whenever one is set; otherwise the system time is used.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString ConcertDoor::journalPath(const QString &dataFile) const
{
    return dataFile.isEmpty() ? QString() : admissionjournal::pathFor(dataFile, m_desk);
}

QString ConcertDoor::refusal(bool shared, const QString &fileName, const QString &fileConcertId,
                             const QString &concertId)
{
    // A shared concert needs only an identity, because the database holds the door's rows. A
    // concert on its own needs a file that holds the very identity in use. For example, an
    // identity just made by printing but not yet saved is refused.
    if (shared) {
        return concertId.isEmpty()
            ? QStringLiteral("Einlass nicht möglich: erst Karten drucken, damit das Konzert seine Codes bekommt")
            : QString();
    }
    if (fileName.isEmpty())
        return QStringLiteral("Einlass nicht möglich: das Konzert ist noch in keiner Datei gesichert");
    if (fileConcertId.isEmpty() || fileConcertId != concertId)
        return QStringLiteral("Einlass nicht möglich: erst „Daten sichern“, damit die Codes der Karten in der Datei "
                              "stehen");
    return QString();
}

bool ConcertDoor::writeAdmissions(const QString &journal, const QString &code,
                                  const QVector<SeatAdmission> &admissions, const QHash<int, qint64> &admitted,
                                  bool forward, QString *error) const
{
    const QDateTime stamp = now();
    QVector<AdmissionEvent> events;
    for (const SeatAdmission &a : admissions) {
        // target is the seat's admission as the step leaves it (after forward, before backward),
        // with 0 meaning not admitted. Seats already in that state are skipped. Undoing an
        // admission writes TakenBack only for seats still in admitted.
        const qint64 target = forward ? a.after : a.before;
        if ((target != 0) == admitted.contains(a.seat))
            continue;
        AdmissionEvent e;
        // Stamped now, also when a step is redone: the merge replays the
        // lines in the order of their times.
        e.time = stamp;
        e.code = code;
        e.seat = a.seat;
        e.visitor = a.visitor;
        e.action = target != 0 ? AdmissionEvent::Admitted : AdmissionEvent::TakenBack;
        events.append(e);
    }
    // With nothing to write, the journal is not touched at all and the step may go on.
    if (events.isEmpty())
        return true;
    QString writeError;
    // error must point to a string here. A false return means the caller must not apply the step.
    if (!admissionjournal::append(journal, events, &writeError)) {
        *error = QStringLiteral("Einlass nicht gespeichert, nichts gezählt. %1").arg(writeError);
        return false;
    }
    return true;
}

bool ConcertDoor::writeSale(const QString &journal, const QString &code, const Visitor &visitor,
                            const DoorSale &sale, const QVector<SeatEdit> &seats, bool forward, QString *error) const
{
    AdmissionEvent e;
    e.time = now();
    e.code = code;
    e.visitor = visitor.id;
    e.action = forward ? AdmissionEvent::Sold : AdmissionEvent::SaleCancelled;
    for (const SeatEdit &edit : seats)
        e.seats.append(edit.seat);
    // The first seat, or 0 when no seat was given.
    e.seat = e.seats.value(0);
    e.sale = sale;
    e.name = visitor.name;
    QString writeError;
    if (!admissionjournal::append(journal, {e}, &writeError)) {
        *error = forward ? QStringLiteral("Verkauf nicht gespeichert, nichts verkauft. %1").arg(writeError)
                         : QStringLiteral("Storno nicht gespeichert, der Verkauf gilt weiter. %1").arg(writeError);
        return false;
    }
    return true;
}

bool ConcertDoor::carryJournals(const QString &from, const QString &to, QString *error)
{
    const QString fromName = QFileInfo(from).fileName();
    // The target's journal name is to plus whatever follows from's file name in each journal's
    // name. Appending keeps lines already there.
    for (const QString &journal : admissionjournal::journalsOf(from)) {
        admissionjournal::Contents contents;
        QString readError;
        // Unreadable or empty journals are skipped. The first failed append stops the loop, and
        // journals carried before it stay written.
        if (!admissionjournal::read(journal, &contents, &readError))
            continue; // said when the concert was read
        if (contents.events.isEmpty())
            continue;
        const QString suffix = QFileInfo(journal).fileName().mid(fromName.size());
        if (!admissionjournal::append(to + suffix, contents.events, error))
            return false;
    }
    return true;
}

QString ConcertDoor::seatsText(const SeatTable &table, const QVector<int> &which)
{
    QStringList parts;
    int row = -1;
    // Seats are taken in the given order. A seat joins the previous part only while the row
    // repeats, so rows 3, 4, 3 give three parts. A seat without a number breaks the run.
    for (int seat : which) {
        const Seat &s = table.at(seat);
        if (s.number == 0) {
            parts.append(::seatName(table, seat));
            row = -1;
        } else if (s.row == row) {
            parts.last() += QStringLiteral(", %1").arg(s.number);
        } else {
            parts.append(QStringLiteral("Reihe %1 Platz %2").arg(s.row).arg(s.number));
            row = s.row;
        }
    }
    return parts.join(QStringLiteral("; "));
}

QVector<int> ConcertDoor::seatsOfNumber(const SeatTable &table, qint32 id)
{
    QVector<int> seats;
    // Index 0 is never looked at. A number of 0 or less yields no seats.
    for (int i = 1; i < table.size() && id > 0; ++i) {
        if (table.at(i).visitorId == id)
            seats.append(i);
    }
    return seats;
}

qint32 ConcertDoor::unusedNumber(const BookingState &s, qint32 wish)
{
    QSet<qint32> used;
    qint32 highest = 0;
    const auto use = [&](qint32 id) {
        used.insert(id);
        highest = qMax(highest, id);
    };
    // Visitors, seat bookings and sales all count as used, so a number of a deleted visitor still
    // booked on a seat or in a sale is never handed out again.
    for (int i = 1; i < s.visitors.size(); ++i)
        use(s.visitors.at(i).id);
    for (int i = 1; i < s.seats.size(); ++i)
        use(s.seats.at(i).visitorId);
    for (const DoorSale &d : s.doorSales)
        use(d.visitor);
    if (wish > 0 && !used.contains(wish))
        return wish;
    // For example, with {1, 2, 5} in use and wish 2, the result is 6. At the largest qint32, the
    // search starts from 1 and steps past used numbers.
    qint32 id = highest < std::numeric_limits<qint32>::max() ? highest + 1 : 1;
    while (used.contains(id))
        ++id;
    return id;
}

QString ConcertDoor::nextDoorSaleName(const VisitorList &visitors)
{
    const QString prefix = QStringLiteral("Abendkasse ");
    int highest = 0;
    for (int i = 1; i < visitors.size(); ++i) {
        const QString &name = visitors.at(i).name;
        if (name.startsWith(prefix))
            highest = qMax(highest, QStringView(name).sliced(prefix.size()).toInt());
    }
    return prefix + QString::number(highest + 1);
}
