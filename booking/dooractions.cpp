/*
 * Carries out the door's work on a ConcertDocument: reading a ticket code, admitting or taking
 * back the seats it names, and selling free seats at the door. admit, admitVisitor and takeBack
 * check the request against the document's booking state and then hand over to admitSeats or
 * takeBackSeats. Those, like sell, gather every seat that has to change into one command and push
 * it onto the document. Nothing in the state is changed here directly. When the document refuses
 * the push, the result becomes Refused and carries the document's last refusal text.
 */
#include "dooractions.h"

#include "admissioncommand.h"
#include "concertdocument.h"
#include "doorsalecommand.h"
#include "register.h"
#include "sharedconcert.h"
#include "ticketcode.h"

#include <QRandomGenerator>

#include <algorithm>

DoorActions::DoorActions(ConcertDocument &document)
    : m_doc(document)
{
}

QString DoorActions::seatsText(const QVector<int> &seats) const
{
    return ConcertDoor::seatsText(m_doc.m_s.seats, seats);
}

QVector<int> DoorActions::seatsOfNumber(qint32 id) const
{
    return ConcertDoor::seatsOfNumber(m_doc.m_s.seats, id);
}

// Admits only the seats that have no admission time yet. When every seat is already in, the
// headline shows the earliest of their times: seats admitted at 19:10 and 19:05 give "Schon
// eingelassen um 19:05", in local time.
AdmissionResult DoorActions::admitSeats(const QString &code, const QString &name, const QVector<int> &seats)
{
    AdmissionResult result;
    result.name = name;
    if (seats.isEmpty()) {
        result.outcome = AdmissionResult::NoSeats;
        result.headline = QStringLiteral("Keine Plätze gebucht");
        return result;
    }
    QVector<int> pending;
    qint64 first = 0;
    for (int seat : seats) {
        // value() gives 0 for a seat missing from the map, so 0 means not admitted.
        const qint64 when = m_doc.m_s.admitted.value(seat);
        if (when == 0)
            pending.append(seat);
        else if (first == 0 || when < first)
            first = when;
    }
    if (pending.isEmpty()) {
        result.outcome = AdmissionResult::AlreadyAdmitted;
        result.headline = QStringLiteral("Schon eingelassen um %1")
                              .arg(QDateTime::fromMSecsSinceEpoch(first).toLocalTime().toString(QStringLiteral("HH:mm")));
        result.seats = seats;
        result.seatsText = seatsText(seats);
        return result;
    }
    const qint64 now = m_doc.m_door.now().toMSecsSinceEpoch();
    QVector<SeatAdmission> admissions;
    for (int seat : std::as_const(pending))
        admissions.append(SeatAdmission{seat, m_doc.m_s.seats.at(seat).visitorId, 0, now});
    result.seats = pending;
    result.seatsText = seatsText(pending);
    // Without a name, the step's text names the seats instead.
    const QString text = QStringLiteral("Eingelassen: %1").arg(name.isEmpty() ? result.seatsText : name);
    // Shared, another door may have let the ticket in a moment ago: the
    // database refuses the step then, and notice() says so.
    if (!m_doc.push(new AdmissionCommand(&m_doc, text, code, admissions))) {
        // The whole result is cleared, so no seats of the refused step are shown; only the name is
        // kept.
        result = AdmissionResult();
        result.name = name;
        result.outcome = AdmissionResult::Refused;
        result.headline = m_doc.m_lastRefusal;
        return result;
    }
    result.outcome = AdmissionResult::Admitted;
    result.headline = QStringLiteral("Eingelassen:");
    return result;
}

// Works only on seats that have an admission time, and result.seats lists just those. When none of
// the seats was admitted, nothing is pushed.
AdmissionResult DoorActions::takeBackSeats(const QString &code, const QString &name, const QVector<int> &seats)
{
    AdmissionResult result;
    result.name = name;
    QVector<SeatAdmission> admissions;
    for (int seat : seats) {
        const qint64 when = m_doc.m_s.admitted.value(seat);
        if (when != 0) {
            // Records the old admission time as the before side and 0 as the after side, so
            // undoing the step restores that time.
            admissions.append(SeatAdmission{seat, m_doc.m_s.seats.at(seat).visitorId, when, 0});
            result.seats.append(seat);
        }
    }
    if (admissions.isEmpty()) {
        result.outcome = AdmissionResult::NotAdmitted;
        result.headline = QStringLiteral("Nicht eingelassen");
        return result;
    }
    result.seatsText = seatsText(result.seats);
    const QString text = QStringLiteral("Einlass zurückgenommen: %1").arg(name.isEmpty() ? result.seatsText : name);
    if (!m_doc.push(new AdmissionCommand(&m_doc, text, code, admissions))) {
        result = AdmissionResult();
        result.name = name;
        result.outcome = AdmissionResult::Refused;
        result.headline = m_doc.m_lastRefusal;
        return result;
    }
    result.outcome = AdmissionResult::TakenBack;
    result.headline = QStringLiteral("Einlass zurückgenommen:");
    return result;
}

bool DoorActions::refuseCode(const ticketcode::Parsed &p, AdmissionResult *refusal) const
{
    // A seat code's number is an index into the seat list, so a number at or past its size is
    // treated like an unreadable code.
    if (!p.valid || (p.kind == ticketcode::Kind::Seat && p.number >= m_doc.m_s.seats.size())) {
        refusal->outcome = AdmissionResult::Invalid;
        refusal->headline = QStringLiteral("Code ungültig");
        return true;
    }
    if (p.concertId != m_doc.m_s.concertId) {
        refusal->outcome = AdmissionResult::OtherConcert;
        refusal->headline = QStringLiteral("Karte für ein anderes Konzert");
        return true;
    }
    return false;
}

AdmissionResult DoorActions::admit(const QString &codeText)
{
    const ticketcode::Parsed p = ticketcode::parse(codeText);
    AdmissionResult refusal;
    if (refuseCode(p, &refusal))
        return refusal;
    if (p.kind == ticketcode::Kind::Seat) {
        const int seat = int(p.number);
        // A seat whose visitorId is 0 or less belongs to nobody and cannot be admitted.
        const qint32 id = m_doc.m_s.seats.at(seat).visitorId;
        if (id <= 0) {
            refusal.outcome = AdmissionResult::SeatNotSold;
            refusal.headline = QStringLiteral("Platz nicht verkauft");
            refusal.seats = {seat};
            refusal.seatsText = seatsText({seat});
            return refusal;
        }
        const int index = visitorIndexById(m_doc.m_s.visitors, id);
        // Admits just the scanned seat, not the holder's other seats; the name is left empty when
        // the holder is not in the visitor list.
        return admitSeats(p.code, m_doc.isVisitorIndex(index) ? m_doc.m_s.visitors.at(index).name : QString(), {seat});
    }
    int found = 0;
    int index = 0;
    // Counts every visitor carrying the number, starting at index 1. With two visitors numbered
    // 123456 the code cannot say whose seats are meant, so the door is sent to search by name.
    for (int i = 1; i < m_doc.m_s.visitors.size(); ++i) {
        if (m_doc.m_s.visitors.at(i).id == p.number) {
            ++found;
            index = i;
        }
    }
    if (found == 0) {
        refusal.outcome = AdmissionResult::NotFound;
        refusal.headline = QStringLiteral("Besucher Nr. %1 nicht gefunden").arg(p.number);
        return refusal;
    }
    if (found > 1) {
        refusal.outcome = AdmissionResult::NumberTwice;
        refusal.headline = QStringLiteral("Nummer doppelt vergeben – bitte mit dem Namen suchen");
        return refusal;
    }
    // One match: all seats held under that number are admitted together.
    return admitSeats(p.code, m_doc.m_s.visitors.at(index).name, seatsOfNumber(qint32(p.number)));
}

AdmissionResult DoorActions::admitVisitor(int index)
{
    AdmissionResult refusal;
    if (!m_doc.isVisitorIndex(index)) {
        refusal.outcome = AdmissionResult::NotFound;
        refusal.headline = QStringLiteral("Kein Besucher ausgewählt");
        return refusal;
    }
    const Visitor &v = m_doc.m_s.visitors.at(index);
    // Uses the visitor's own ticket code, so the step is recorded as if that code had been
    // scanned.
    return admitSeats(m_doc.ticketCode(index), v.name, seatsOfNumber(v.id));
}

AdmissionResult DoorActions::takeBack(const QString &codeText)
{
    const ticketcode::Parsed p = ticketcode::parse(codeText);
    AdmissionResult refusal;
    if (refuseCode(p, &refusal))
        return refusal;
    if (p.kind == ticketcode::Kind::Seat)
        return takeBackSeats(p.code, QString(), {int(p.number)});
    const int index = visitorIndexById(m_doc.m_s.visitors, qint32(p.number));
    return takeBackSeats(p.code, m_doc.isVisitorIndex(index) ? m_doc.m_s.visitors.at(index).name : QString(),
                         seatsOfNumber(qint32(p.number)));
}

// Returns 0 for anything that is not a sellable seat of this concert, so callers read 0 as "no
// seat".
int DoorActions::sellableSeatOfCode(const QString &codeText) const
{
    const ticketcode::Parsed p = ticketcode::parse(codeText);
    if (!p.valid || p.concertId != m_doc.m_s.concertId || p.kind != ticketcode::Kind::Seat || p.number >= m_doc.m_s.seats.size())
        return 0;
    return m_doc.isSellable(int(p.number)) ? int(p.number) : 0;
}

AdmissionResult DoorActions::sell(const QVector<int> &seatsAsked, DoorSale::Payment payment, const QString &name)
{
    AdmissionResult result;
    QVector<int> seats;
    // Duplicates are dropped and the rest is sorted: {7, 3, 7} becomes {3, 7}.
    for (int seat : seatsAsked) {
        if (!seats.contains(seat))
            seats.append(seat);
    }
    std::sort(seats.begin(), seats.end());
    if (seats.isEmpty()) {
        result.outcome = AdmissionResult::NoSeats;
        result.headline = QStringLiteral("Kein Platz gewählt");
        return result;
    }
    for (int seat : std::as_const(seats)) {
        // The first unsellable seat stops the whole sale. The headline tells a seat someone
        // already holds apart from one not on offer; a number outside the seat list gets no seat
        // text.
        if (!m_doc.isSellable(seat)) {
            result.outcome = AdmissionResult::NotSellable;
            const bool known = seat >= 1 && seat < m_doc.m_s.seats.size();
            result.headline = known && m_doc.m_s.seats.at(seat).visitorId != 0
                ? QStringLiteral("%1 ist schon vergeben").arg(m_doc.seatName(seat))
                : QStringLiteral("Platz nicht im Angebot");
            if (known) {
                result.seats = {seat};
                result.seatsText = seatsText({seat});
            }
            return result;
        }
    }
    // Checked before a visitor number is taken, so a refused sale uses up no number.
    const QString refusal = m_doc.admissionRefusal();
    if (!refusal.isEmpty()) {
        result.outcome = AdmissionResult::Refused;
        result.headline = refusal;
        return result;
    }
    const QDateTime now = m_doc.m_door.now();
    Visitor visitor;
    // A number of six digits made at random: another desk selling at the
    // same time, or the next sale after an undo, does not get the same one,
    // and with it the same code on its ticket.
    if (m_doc.isShared()) {
        QString error;
        QVector<qint32> numbers;
        // A shared concert takes its number from the session; when none is at hand, its error
        // becomes the headline.
        if (!m_doc.m_session.takeNumbers(1, &numbers, &error)) {
            result.outcome = AdmissionResult::Refused;
            result.headline = error;
            return result;
        }
        visitor.id = numbers.first();
    } else {
        // The random start lies in [100000, 999999], since bounded() excludes its upper end;
        // unusedNumber works from that start.
        visitor.id = ConcertDoor::unusedNumber(m_doc.m_s, qint32(QRandomGenerator::global()->bounded(100000, 1000000)));
    }
    // A name goes into the file's visitor line: no line break, no separator.
    QString cleanName = name.simplified();
    cleanName.replace(QLatin1Char(';'), QLatin1Char(','));
    // An empty name gets the document's next door-sale name; otherwise at most 200 characters are
    // kept.
    visitor.name = cleanName.isEmpty() ? m_doc.nextDoorSaleName() : cleanName.left(200);
    DoorSale sale;
    sale.key = doorsale::newKey();
    sale.visitor = visitor.id;
    sale.payment = payment;
    sale.price = m_doc.salePrice(seats, payment);
    sale.time = now;
    SeatChanges changes;
    for (int seat : std::as_const(seats)) {
        const Seat &s = m_doc.m_s.seats.at(seat);
        // A seat given away costs nothing, on its ticket and in the figures.
        changes.edits.append(SeatEdit{seat, 0, visitor.id, s.price, payment == DoorSale::Free ? 0.0f : s.price});
        // Sold seats are admitted at once, with the same time as the sale.
        changes.admissions.append(SeatAdmission{seat, visitor.id, 0, now.toMSecsSinceEpoch()});
    }
    result.seats = seats;
    result.seatsText = seatsText(seats);
    // The ticket is a visitor code for the new number, so it admits all seats of this sale
    // together.
    const QString code = ticketcode::make(m_doc.m_s.concertId, ticketcode::Kind::Visitor, visitor.id);
    const QString text = QStringLiteral("Verkauft (%1): %2").arg(doorsale::paymentName(payment), result.seatsText);
    if (!m_doc.push(new DoorSaleCommand(&m_doc, text, int(m_doc.m_s.visitors.size()), visitor, sale, code, changes))) {
        // Refused: nothing of the sale is shown, not even the name.
        result = AdmissionResult();
        result.outcome = AdmissionResult::Refused;
        result.headline = m_doc.m_lastRefusal;
        return result;
    }
    result.outcome = AdmissionResult::Sold;
    result.headline = QStringLiteral("Verkauft und eingelassen:");
    result.name = visitor.name;
    return result;
}

