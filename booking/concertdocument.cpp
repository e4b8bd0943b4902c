#include "concertdocument.h"

#include "admissionjournal.h"
#include "categoryprices.h"
#include "datafile.h"
#include "documentstep.h"
#include "fingerprint.h"
#include "price.h"
#include "register.h"
#include "reseatquestion.h"
#include "safefile.h"
#include "seatname.h"
#include "sharedconcert.h"
#include "sorting.h"
#include "ticketcode.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QSet>

#include <limits>

#include <algorithm>
#include <map>
#include <vector>
#include <utility>

namespace {

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// What a step touches, the same whether it is done, undone or redone.
DocumentChange changeOf(const StepRecord &r)
{
    DocumentChange change;
    const auto editedSeats = [&change, &r] {
        for (const SeatEdit &e : r.seatEdits)
            change.seats.append(e.seat);
        if (!r.seatEdits.isEmpty())
            change.what |= DocumentChange::Seats;
    };
    switch (r.kind) {
    case StepRecord::SeatEdits:
        change.what = DocumentChange::Seats;
        editedSeats();
        break;
    case StepRecord::Field:
        change.what = DocumentChange::Visitors;
        change.visitors = {r.index};
        break;
    case StepRecord::Title: change.what = DocumentChange::Titles; break;
    case StepRecord::Insert:
    case StepRecord::Order: change.what = DocumentChange::Visitors | DocumentChange::VisitorList; break;
    case StepRecord::Remove:
        change.what = DocumentChange::Visitors | DocumentChange::VisitorList;
        editedSeats();
        break;
    case StepRecord::Variant: change.what = DocumentChange::Variant | DocumentChange::Seats; break;
    case StepRecord::Prices:
        change.what = DocumentChange::Prices;
        editedSeats();
        break;
    case StepRecord::Whole: change.what = DocumentChange::Everything; break;
    case StepRecord::Admission:
        change.what = DocumentChange::Admissions;
        for (const SeatAdmission &a : r.admissions)
            change.seats.append(a.seat);
        break;
    case StepRecord::Sale:
        change.what = DocumentChange::Visitors | DocumentChange::VisitorList | DocumentChange::Admissions;
        editedSeats();
        break;
    }
    if (r.kind != StepRecord::Admission && !r.admissions.isEmpty()) {
        // Seats whose admission followed their booking; their seats are
        // among the edited ones.
        change.what |= DocumentChange::Admissions;
        if (r.kind == StepRecord::Variant)
            change.seats.clear(); // the seating renumbered every seat anyway
    }
    return change;
}

} // namespace

ConcertDocument::ConcertDocument(QObject *parent)
    : QObject(parent)
{
    placeSeats(m_s.seats, m_s.variant);
    for (int k = 1; k <= 3; ++k)
        categoryprice::apply(m_s.seats, k, categoryPrice(k), categoryPrice(k), categoryprice::AllSeats);
    m_s.visitors = VisitorList(1); // the placeholder
    m_savedFingerprint = fingerprint::ofBytes(serialized());
}

ConcertDocument::~ConcertDocument()
{
    // The steps count themselves out as they go; nothing may announce then.
    const QSignalBlocker quiet(this);
    m_undo.clear();
}

const Visitor &ConcertDocument::currentVisitor() const
{
    static const Visitor none;
    return isVisitorIndex(m_s.currentIndex) ? m_s.visitors.at(m_s.currentIndex) : none;
}

double ConcertDocument::categoryPrice(int category) const
{
    return category >= 1 && category <= 3 ? m_s.categoryPrices[std::size_t(category - 1)] : 0.0;
}

QString ConcertDocument::seatName(int seat) const
{
    return ::seatName(m_s.seats, seat);
}

void ConcertDocument::announce(const DocumentChange &change)
{
    emit changed(change);
}

void ConcertDocument::followBookings(StepRecord &r)
{
    // An admission belongs to the person on the seat: a seat that changes
    // hands is no longer in, and a visitor's seat moved elsewhere in the
    // same step (re-seating) takes the admission along.
    QHash<qint32, qint64> leaving;
    for (const SeatEdit &e : std::as_const(r.seatEdits)) {
        if (e.visitorBefore == e.visitorAfter || !m_s.admitted.contains(e.seat))
            continue;
        const qint64 when = m_s.admitted.value(e.seat);
        r.admissions.append(SeatAdmission{e.seat, e.visitorBefore, when, 0});
        m_s.admitted.remove(e.seat);
        if (e.visitorBefore != 0)
            leaving.insert(e.visitorBefore, when);
    }
    for (const SeatEdit &e : std::as_const(r.seatEdits)) {
        if (e.visitorAfter == 0 || e.visitorBefore == e.visitorAfter || !leaving.contains(e.visitorAfter)
            || m_s.admitted.contains(e.seat))
            continue;
        const qint64 when = leaving.value(e.visitorAfter);
        r.admissions.append(SeatAdmission{e.seat, e.visitorAfter, 0, when});
        m_s.admitted.insert(e.seat, when);
    }
}

bool ConcertDocument::push(const QString &text, std::shared_ptr<StepRecord> record)
{
    if (record->kind == StepRecord::SeatEdits || record->kind == StepRecord::Remove
        || record->kind == StepRecord::Variant)
        followBookings(*record);
    if (m_shared) {
        // Shared, the step counts once the database took it; its rows are
        // then what undo gives back.
        auto change = std::make_shared<RowChange>(concertrows::diff(m_sharedRows, rows()));
        if (!change->isEmpty() && !commitShared(*change))
            return false;
        m_sharedRows = concertrows::with(m_sharedRows, *change, true);
        record->rows = std::move(change);
        record->before.reset();
        record->after.reset();
    }
    DocumentChange change = changeOf(*record);
    if (record->currentAfter != record->currentBefore)
        change.what |= CurrentChanged;
    m_undo.push(new DocumentStep(this, text, std::move(record), true));
    // Whether the concert is saved may have changed with any step.
    change.what |= FileChanged;
    announce(change);
    trimUndo();
    return true;
}

ConcertRows ConcertDocument::rows() const
{
    return concertrows::fromState(m_s, m_title1, m_title2);
}

QString ConcertDocument::conflictSubject(const RowConflict &conflict) const
{
    switch (conflict.table) {
    case RowConflict::Price:
    case RowConflict::Booking:
    case RowConflict::Admission: return seatName(int(conflict.key));
    case RowConflict::Visitor: return QStringLiteral("Besucher Nr. %1").arg(conflict.key);
    case RowConflict::Sale: return QStringLiteral("Ein Verkauf");
    case RowConflict::Settings:
    case RowConflict::None: break;
    }
    return QStringLiteral("Das Konzert");
}

bool ConcertDocument::commitShared(const RowChange &change, const QString &stepName)
{
    RowConflict conflict;
    QString error;
    m_lastRefusal.clear();
    m_lastConflict = RowConflict();
    if (m_shared->commit(change, &conflict, &error))
        return true;
    // Nothing of the step counts: back to what the database holds, which
    // after a conflict is read anew to show what the other desk did.
    const qint32 current = currentVisitor().id;
    if (conflict.table != RowConflict::None) {
        ConcertRows fresh;
        QString loadError;
        if (m_shared->load(&fresh, &loadError))
            m_sharedRows = fresh;
    }
    adoptRows(m_sharedRows, current);
    m_lastConflict = conflict;
    if (!stepName.isEmpty() && conflict.table != RowConflict::None)
        m_lastRefusal = QStringLiteral("%1 nicht möglich: %2 wurde inzwischen an einer anderen Kasse geändert.")
                            .arg(stepName, conflictSubject(conflict));
    else if (conflict.table == RowConflict::Booking && !m_sharedRows.bookings.contains(int(conflict.key)))
        m_lastRefusal = QStringLiteral("%1 wurde eben an einer anderen Kasse geändert.").arg(seatName(int(conflict.key)));
    else if (conflict.table != RowConflict::None)
        m_lastRefusal = concertrows::conflictText(conflict, [this](int seat) { return seatName(seat); });
    else
        m_lastRefusal = error;
    emit notice(m_lastRefusal);
    return false;
}

void ConcertDocument::adoptRows(const ConcertRows &next, qint32 currentNumber, bool elsewhere)
{
    const RowChange change = concertrows::diff(rows(), next);
    const int currentBefore = m_s.currentIndex;
    m_s = concertrows::toState(next, currentNumber);
    // The visitor worked on was deleted at another desk: nobody is current,
    // so nothing typed or booked here goes to a neighbour unseen.
    const bool currentGone = !m_ownStep && currentNumber != 0 && currentVisitor().id != currentNumber;
    if (currentGone)
        m_s.currentIndex = 0;
    m_title1 = next.settings.title1;
    m_title2 = next.settings.title2;
    m_fileConcertId = m_s.concertId;
    m_sharedRows = next;
    DocumentChange dc = concertrows::documentChange(change, m_s);
    dc.elsewhere = elsewhere;
    if (m_s.currentIndex != currentBefore || currentVisitor().id != currentNumber)
        dc.what |= CurrentChanged;
    if (dc.what)
        announce(dc);
    if (currentGone)
        emit notice(QStringLiteral("Besucher Nr. %1 wurde an einer anderen Kasse gelöscht.").arg(currentNumber));
}

bool ConcertDocument::openShared(SharedConcert *shared, QString *error)
{
    ConcertRows next;
    if (!shared->load(&next, error))
        return false;
    m_shared = shared;
    m_undo.clear();
    m_fileName = shared->name();
    m_journalProblems.clear();
    m_s.currentIndex = 0;
    adoptRows(next, 0);
    announce(DocumentChange(EverythingChanged));
    return true;
}

void ConcertDocument::closeShared()
{
    if (!m_shared)
        return;
    m_shared = nullptr;
    m_undo.clear();
    m_fileName.clear();
    m_savedFingerprint.clear(); // on its own, the concert is saved nowhere
    announce(DocumentChange(FileChanged));
}

bool ConcertDocument::refreshShared(QString *error)
{
    if (!m_shared)
        return false;
    ConcertRows next;
    QString loadError;
    if (!m_shared->load(&next, &loadError)) {
        if (error)
            *error = loadError;
        return false;
    }
    adoptRows(next, currentVisitor().id, true);
    return true;
}

void ConcertDocument::applyShared(const StepRecord &r, bool forward)
{
    // Only this desk's own step, and only while its rows are as the step
    // left them: another desk's booking is never taken back from here.
    RowConflict conflict;
    const QString stepName = forward ? QStringLiteral("Wiederholen") : QStringLiteral("Rückgängig");
    if (!m_shared || !concertrows::holds(m_sharedRows, *r.rows, !forward, &conflict)) {
        m_applyFailed = true;
        m_lastRefusal = QStringLiteral("%1 nicht möglich: %2 wurde inzwischen an einer anderen Kasse geändert.")
                            .arg(stepName, conflictSubject(conflict));
        emit notice(m_lastRefusal);
        return;
    }
    const ConcertRows target = concertrows::with(m_sharedRows, *r.rows, forward);
    const qint32 current = currentVisitor().id;
    // What this desk knows may be behind: the database checks the rows too.
    if (!commitShared(concertrows::diff(m_sharedRows, target), stepName)) {
        m_applyFailed = true;
        return;
    }
    // This desk's own undo may take the current visitor away.
    m_ownStep = true;
    adoptRows(target, current);
    m_ownStep = false;
    announce(DocumentChange(FileChanged));
}

bool ConcertDocument::undo()
{
    return stepOnce(false);
}

bool ConcertDocument::redo()
{
    return stepOnce(true);
}

bool ConcertDocument::stepOnce(bool forward)
{
    if (forward ? !m_undo.canRedo() : !m_undo.canUndo())
        return false;
    const int index = m_undo.index();
    m_applyFailed = false;
    if (forward)
        m_undo.redo();
    else
        m_undo.undo();
    if (!m_applyFailed)
        return true;
    // Back to where it was, without doing the step again.
    m_rebuilding = true;
    m_undo.setIndex(index);
    m_rebuilding = false;
    return false;
}

void ConcertDocument::apply(const StepRecord &r, bool forward)
{
    if (r.rows) {
        applyShared(r, forward);
        return;
    }
    const auto pick = [forward](const auto &before, const auto &after) { return forward ? after : before; };
    switch (r.kind) {
    case StepRecord::Remove:
        if (forward)
            m_s.visitors.removeAt(r.index);
        else
            m_s.visitors.insert(r.index, r.visitor);
        break;
    case StepRecord::Prices:
        m_s.categoryPrices[std::size_t(r.category - 1)] = pick(r.priceBefore, r.priceAfter);
        break;
    case StepRecord::Field: {
        Visitor &v = m_s.visitors[r.index];
        QString &text = r.field == StepRecord::Name ? v.name : r.field == StepRecord::Place ? v.place : v.remark;
        text = pick(r.textBefore, r.textAfter);
        break;
    }
    case StepRecord::Title: (r.index == 1 ? m_title1 : m_title2) = pick(r.textBefore, r.textAfter); break;
    case StepRecord::Insert:
        if (forward)
            m_s.visitors.insert(r.index, r.visitor);
        else
            m_s.visitors.removeAt(r.index);
        break;
    case StepRecord::Order: {
        const VisitorList old = m_s.visitors;
        for (int place = 1; place < r.order.size(); ++place) {
            if (forward)
                m_s.visitors[place] = old.at(r.order.at(place));
            else
                m_s.visitors[r.order.at(place)] = old.at(place);
        }
        break;
    }
    case StepRecord::Variant:
        m_s.variant = pick(r.variantBefore, r.variantAfter);
        renumberSeats(m_s.seats, m_s.variant);
        break;
    case StepRecord::Whole: {
        const WholeConcert &w = forward ? *r.after : *r.before;
        const int currentBefore = m_s.currentIndex;
        m_s = w.state;
        m_fileName = w.fileName;
        m_fileConcertId = w.fileConcertId;
        takeMadeIdentity();
        // Files known then are known as they are now: a save since the
        // reading wrote other bytes than the reading found.
        m_knownFiles = w.knownFiles;
        for (auto it = m_knownFiles.begin(); it != m_knownFiles.end(); ++it)
            it.value() = m_written.value(it.key(), it.value());
        // Saved is what the concert's file holds: as then, unless this run
        // has written the file since (it wrote the concert's own bytes).
        const QString file = m_fileName.isEmpty() ? QString() : absolute(m_fileName);
        const QByteArray onDisk = file.isEmpty() ? QByteArray() : m_written.value(file);
        m_savedFingerprint = onDisk.isEmpty() || onDisk == w.knownFiles.value(file) ? w.savedFingerprint : onDisk;
        DocumentChange change(EverythingChanged);
        if (m_s.currentIndex != currentBefore)
            change.what |= CurrentChanged;
        announce(change);
        return;
    }
    case StepRecord::Admission: {
        // On the disk first: what the journal does not hold does not count.
        QString error;
        if (!writeJournal(r, forward, &error)) {
            m_applyFailed = true;
            emit notice(error);
            return;
        }
        break;
    }
    case StepRecord::Sale: {
        QString error;
        if (!writeSaleJournal(r, forward, &error)) {
            m_applyFailed = true;
            emit notice(error);
            return;
        }
        if (forward) {
            m_s.visitors.insert(r.index, r.visitor);
            m_s.doorSales.append(r.sale);
        } else {
            m_s.visitors.removeAt(r.index);
            m_s.doorSales.removeIf([&r](const DoorSale &d) { return d.key == r.sale.key; });
        }
        break;
    }
    case StepRecord::SeatEdits: break;
    }
    // The seats let in or out: by an admission, a sale, or following the
    // bookings of a seat step (followBookings).
    for (const SeatAdmission &a : r.admissions) {
        const qint64 when = pick(a.before, a.after);
        if (when != 0)
            m_s.admitted.insert(a.seat, when);
        else
            m_s.admitted.remove(a.seat);
    }
    // Seat edits come with bookings freed by a removal and prices of a category.
    for (const SeatEdit &e : r.seatEdits) {
        Seat &s = m_s.seats[e.seat];
        s.visitorId = pick(e.visitorBefore, e.visitorAfter);
        s.price = pick(e.priceBefore, e.priceAfter);
    }
    DocumentChange change = changeOf(r);
    const int current = pick(r.currentBefore, r.currentAfter);
    if (current != m_s.currentIndex) {
        m_s.currentIndex = current;
        change.what |= CurrentChanged;
    }
    change.what |= FileChanged;
    announce(change);
}

void ConcertDocument::trimUndo()
{
    if (m_undoBytes <= m_undoBudget || m_undo.count() < 2)
        return;
    // The stack cannot let go of its oldest commands, so it is built anew
    // from the records of the steps that stay; the concert is not touched.
    QVector<std::shared_ptr<StepRecord>> records;
    QStringList texts;
    for (int i = 0; i < m_undo.count(); ++i) {
        const auto *step = static_cast<const DocumentStep *>(m_undo.command(i));
        records.append(step->record());
        texts.append(step->text());
    }
    const int index = m_undo.index();
    qint64 total = m_undoBytes;
    int drop = 0;
    // Only steps already done go, the oldest first; at least the newest stays.
    while (total > m_undoBudget && drop < index - 1) {
        total -= records.at(drop)->bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    m_rebuilding = true;
    m_undo.clear();
    for (int i = drop; i < records.size(); ++i)
        m_undo.push(new DocumentStep(this, texts.at(i), records.at(i), true));
    m_undo.setIndex(index - drop);
    m_rebuilding = false;
    if (!m_trimReported) {
        m_trimReported = true;
        emit notice(QStringLiteral("Die ältesten Schritte können nicht mehr rückgängig gemacht werden."));
    }
}

// ------------------------------------------------------------------- seats

ConcertDocument::SeatClick ConcertDocument::clickSeat(int seat, Qt::MouseButton button, SeatModes modes)
{
    SeatClick result;
    if (seat <= 0 || seat >= m_s.seats.size())
        return result;
    const Seat &s = m_s.seats.at(seat);
    const qint32 before = s.visitorId;
    if (button == Qt::RightButton) {
        qint32 after = before;
        if (modes & FreeMode)
            after = 0;
        // Without a current visitor the placeholder's number 0 is given,
        // which leaves the seat free.
        if ((modes & ReserveMode) && after == 0)
            after = m_s.visitors.value(m_s.currentIndex).id;
        result.changedBooking = after != before;
        result.editPrice = modes & PriceMode;
        if (result.changedBooking) {
            auto r = std::make_shared<StepRecord>(StepRecord::SeatEdits);
            r->currentBefore = r->currentAfter = m_s.currentIndex;
            r->seatEdits = {SeatEdit{seat, before, after, s.price, s.price}};
            const QString text = after == 0    ? QStringLiteral("%1 freigegeben")
                                 : before == 0 ? QStringLiteral("%1 reserviert")
                                               : QStringLiteral("%1 umgebucht");
            m_s.seats[seat].visitorId = after;
            result.changedBooking = push(text.arg(seatName(seat)), std::move(r));
        }
    } else if (button == Qt::LeftButton && before > 0) {
        result.selectedVisitor = visitorIndexById(m_s.visitors, before);
    }
    return result;
}

void ConcertDocument::setSeatPrice(int seat, double euro)
{
    const float rounded = float(price::fromCents(price::toCents(euro)));
    if (seat <= 0 || seat >= m_s.seats.size() || m_s.seats.at(seat).price == rounded)
        return;
    const Seat &s = m_s.seats.at(seat);
    auto r = std::make_shared<StepRecord>(StepRecord::SeatEdits);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->seatEdits = {SeatEdit{seat, s.visitorId, s.visitorId, s.price, rounded}};
    m_s.seats[seat].price = rounded;
    push(QStringLiteral("Preis von %1 geändert").arg(seatName(seat)), std::move(r));
}

int ConcertDocument::ownPriceSeats(int category) const
{
    return categoryprice::ownPriceCount(m_s.seats, category, categoryPrice(category));
}

void ConcertDocument::setCategoryPrice(int category, double euro, bool alsoOwnPrices)
{
    if (category < 1 || category > 3)
        return;
    auto r = std::make_shared<StepRecord>(StepRecord::Prices);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->category = category;
    r->priceBefore = categoryPrice(category);
    r->priceAfter = price::fromCents(price::toCents(euro));
    // The rule works on a copy of the seats; the step keeps only the seats
    // whose price it changed.
    SeatTable seats = m_s.seats;
    categoryprice::apply(seats, category, euro, r->priceBefore,
                         alsoOwnPrices ? categoryprice::AllSeats : categoryprice::SeatsAtPrevious);
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &was = m_s.seats.at(i);
        if (seats.at(i).price != was.price)
            r->seatEdits.append(SeatEdit{i, was.visitorId, was.visitorId, was.price, seats.at(i).price});
    }
    m_s.categoryPrices[std::size_t(category - 1)] = r->priceAfter;
    for (const SeatEdit &e : std::as_const(r->seatEdits))
        m_s.seats[e.seat].price = e.priceAfter;
    push(QStringLiteral("Preis der Kategorie %1 geändert").arg(category), std::move(r));
}

void ConcertDocument::seatsOfCategoryToPrices()
{
    // Each category shows the price most of its seats have; no seat changes.
    for (int k = 1; k <= 3; ++k) {
        if (const std::optional<double> common = categoryprice::mostCommon(m_s.seats, k))
            m_s.categoryPrices[std::size_t(k - 1)] = *common;
    }
}

void ConcertDocument::setVariant(int variant)
{
    if (variant < hall::BenchesOnly || variant > hall::AllChairs || variant == m_s.variant)
        return;
    auto r = std::make_shared<StepRecord>(StepRecord::Variant);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->variantBefore = m_s.variant;
    r->variantAfter = variant;
    m_s.variant = variant;
    renumberSeats(m_s.seats, variant);
    push(QStringLiteral("Bestuhlung „%1“ gewählt").arg(hall::variantName(variant)), std::move(r));
}

QString ConcertDocument::reseatQuestion(int variant) const
{
    return ::reseatQuestion(m_s.visitors, m_s.seats, variant);
}

reseat::Proposal ConcertDocument::proposeReseating(int variant) const
{
    return reseat::propose(m_s.seats, m_s.variant, variant);
}

bool ConcertDocument::setVariantWithMoves(const reseat::Proposal &proposal, QString *error)
{
    QString why = proposal.fromVariant != m_s.variant
        ? QStringLiteral("Der Vorschlag gilt für „%1“, gewählt ist „%2“.")
              .arg(hall::variantName(proposal.fromVariant), hall::variantName(m_s.variant))
        : reseat::check(proposal, m_s.seats);
    if (why.isEmpty() && proposal.toVariant == m_s.variant)
        why = QStringLiteral("Die Bestuhlung „%1“ ist schon gewählt.").arg(hall::variantName(m_s.variant));
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    auto r = std::make_shared<StepRecord>(StepRecord::Variant);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->variantBefore = m_s.variant;
    r->variantAfter = proposal.toVariant;
    for (const reseat::VisitorMoves &v : proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            if (m.to == 0)
                continue;
            const Seat &from = m_s.seats.at(m.from);
            const Seat &to = m_s.seats.at(m.to);
            r->seatEdits.append(SeatEdit{m.from, from.visitorId, 0, from.price, from.price});
            r->seatEdits.append(SeatEdit{m.to, to.visitorId, from.visitorId, to.price, to.price});
        }
    }
    reseat::apply(m_s.seats, proposal);
    m_s.variant = proposal.toVariant;
    const int moved = proposal.placedCount();
    const QString text = moved == 1 ? QStringLiteral("Bestuhlung „%1“ gewählt, 1 Platz umgesetzt")
                                    : QStringLiteral("Bestuhlung „%1“ gewählt, %2 Plätze umgesetzt");
    push(moved == 1 ? text.arg(hall::variantName(proposal.toVariant))
                    : text.arg(hall::variantName(proposal.toVariant)).arg(moved),
         std::move(r));
    return true;
}

// ---------------------------------------------------------------- visitors

bool ConcertDocument::setCurrent(int index)
{
    const int next = isVisitorIndex(index) ? index : 0;
    if (next == m_s.currentIndex)
        return false;
    m_s.currentIndex = next;
    announce(DocumentChange(CurrentChanged));
    return true;
}

int ConcertDocument::newVisitor()
{
    const int index = int(m_s.visitors.size());
    auto r = std::make_shared<StepRecord>(StepRecord::Insert);
    r->currentBefore = m_s.currentIndex;
    r->currentAfter = index;
    r->index = index;
    if (m_shared) {
        // Numbers of a shared concert come from the database: two desks
        // never give the same one.
        QString error;
        if (!m_shared->takeNumber(&r->visitor.id, &error)) {
            m_lastRefusal = error;
            emit notice(error);
            return m_s.currentIndex;
        }
    } else {
        r->visitor.id = newVisitorId(m_s.visitors, index);
    }
    m_s.visitors.append(r->visitor);
    m_s.currentIndex = index;
    push(QStringLiteral("Neuer Besucher"), std::move(r));
    return index;
}

bool ConcertDocument::deleteVisitor(int index)
{
    if (!isVisitorIndex(index))
        return false;
    auto r = std::make_shared<StepRecord>(StepRecord::Remove);
    r->currentBefore = m_s.currentIndex;
    r->index = index;
    r->visitor = m_s.visitors.at(index);
    for (int i = 1; i < m_s.seats.size(); ++i) {
        const Seat &s = m_s.seats.at(i);
        if (r->visitor.id != 0 && s.visitorId == r->visitor.id)
            r->seatEdits.append(SeatEdit{i, s.visitorId, 0, s.price, s.price});
    }
    removeVisitor(m_s.visitors, m_s.seats, index);
    // Left at the old number, choosing that number again would change
    // nothing and leave another visitor current unseen.
    m_s.currentIndex = int(m_s.visitors.size()) - 1;
    r->currentAfter = m_s.currentIndex;
    const QString text = QStringLiteral("Besucher „%1“ gelöscht").arg(r->visitor.name);
    return push(text, std::move(r));
}

void ConcertDocument::editField(int field, const QString &text, const QString &stepText)
{
    if (!isVisitorIndex(m_s.currentIndex))
        return;
    const Visitor &v = m_s.visitors.at(m_s.currentIndex);
    const QString &old = field == StepRecord::Name ? v.name : field == StepRecord::Place ? v.place : v.remark;
    if (old == text)
        return;
    auto r = std::make_shared<StepRecord>(StepRecord::Field);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->index = m_s.currentIndex;
    r->field = field;
    r->textBefore = old;
    r->textAfter = text;
    r->mergeKey = 1;
    r->editSession = m_editSession;
    Visitor &w = m_s.visitors[m_s.currentIndex];
    (field == StepRecord::Name ? w.name : field == StepRecord::Place ? w.place : w.remark) = text;
    push(stepText, std::move(r));
}

void ConcertDocument::setName(const QString &text)
{
    editField(StepRecord::Name, text, QStringLiteral("Name geändert"));
}

void ConcertDocument::setPlace(const QString &text)
{
    editField(StepRecord::Place, text, QStringLiteral("Ort geändert"));
}

void ConcertDocument::setRemark(const QString &text)
{
    editField(StepRecord::Remark, text, QStringLiteral("Bemerkung geändert"));
}

void ConcertDocument::sortVisitors(const QString &text, const std::function<void(VisitorList &, int *)> &sort)
{
    VisitorList sorted = m_s.visitors;
    int follow = m_s.currentIndex;
    sort(sorted, &follow);
    // The step keeps only the order: for each new place the old index of a
    // visitor with the same fields (equal visitors are interchangeable).
    const auto key = [](const Visitor &v) {
        return QString::number(v.id) + QChar(0x1f) + v.name + QChar(0x1f) + v.place + QChar(0x1f) + v.remark;
    };
    QHash<QString, QVector<int>> places;
    for (int i = int(m_s.visitors.size()) - 1; i >= 1; --i)
        places[key(m_s.visitors.at(i))].append(i);
    QVector<int> order(sorted.size());
    bool same = true;
    for (int place = 1; place < sorted.size(); ++place) {
        QVector<int> &from = places[key(sorted.at(place))];
        order[place] = from.takeLast();
        same = same && order[place] == place;
    }
    if (same)
        return; // already in that order: no step
    auto r = std::make_shared<StepRecord>(StepRecord::Order);
    r->currentBefore = m_s.currentIndex;
    r->currentAfter = isVisitorIndex(follow) ? follow : m_s.currentIndex;
    r->order = std::move(order);
    m_s.visitors = std::move(sorted);
    m_s.currentIndex = r->currentAfter;
    push(text, std::move(r));
}

void ConcertDocument::sortByName(const QCollator &collator)
{
    sortVisitors(QStringLiteral("Nach Namen sortiert"),
                 [&collator](VisitorList &visitors, int *follow) { sortVisitorsByName(visitors, collator, follow); });
}

void ConcertDocument::sortById()
{
    sortVisitors(QStringLiteral("Nach Nummer sortiert"),
                 [](VisitorList &visitors, int *follow) { sortVisitorsById(visitors, follow); });
}

// ---------------------------------------------------------------- titles

void ConcertDocument::editTitle(int which, const QString &text)
{
    const QString &old = which == 1 ? m_title1 : m_title2;
    if (old == text)
        return;
    auto r = std::make_shared<StepRecord>(StepRecord::Title);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->index = which;
    r->textBefore = old;
    r->textAfter = text;
    r->mergeKey = 2;
    r->editSession = m_editSession;
    (which == 1 ? m_title1 : m_title2) = text;
    push(QStringLiteral("Titel geändert"), std::move(r));
}

void ConcertDocument::setTitle1(const QString &text)
{
    editTitle(1, text);
}

void ConcertDocument::setTitle2(const QString &text)
{
    editTitle(2, text);
}

void ConcertDocument::initTitles(const QString &title1, const QString &title2)
{
    m_title1 = title1;
    m_title2 = title2;
    announce(DocumentChange(TitlesChanged));
}

// ----------------------------------------------------------- the data file

QByteArray ConcertDocument::serialized() const
{
    return serializeData(m_s.visitors, m_s.seats, m_s.concertId, m_s.doorSales);
}

void ConcertDocument::rememberFile(const QString &path, const QByteArray &fingerprint)
{
    m_knownFiles.insert(absolute(path), fingerprint);
    m_written.insert(absolute(path), fingerprint);
}

bool ConcertDocument::read(const QString &path, QString *error)
{
    // The backup of a data file is a data file under another name: read as
    // a visitor list it would give every line of bookings as a visitor.
    if (path.endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive)) {
        if (error)
            *error = QStringLiteral("„%1“ ist eine Sicherungskopie; zum Lesen bitte als .csv-Datei kopieren")
                         .arg(QFileInfo(path).fileName());
        return false;
    }
    if (!isOwnDataFileName(path))
        return importVisitors(path, ReplaceVisitors, error);
    auto before = std::make_shared<WholeConcert>(
        WholeConcert{m_s, m_fileName, m_savedFingerprint, m_knownFiles, m_fileConcertId});
    BookingState next = m_s;
    QByteArray fingerprint;
    QString identity;
    QVector<qint32> numbers;
    if (!readDataFile(path, next.visitors, next.seats, error, &fingerprint, &identity, &numbers, &next.doorSales))
        return false; // nothing has changed
    // A file read while the concert is in a database: the file is the
    // concert from now on, and the database stays as it is. The way back is
    // reading the database again, not undo.
    const bool leftShared = m_shared != nullptr;
    closeShared();
    // The file was saved in the seating its seat numbers follow; read in
    // another, every booked seat would carry another number than on the
    // tickets already printed.
    const int seating = seatingOfNumbers(numbers);
    if (seating >= 0 && seating != next.variant) {
        next.variant = seating;
        renumberSeats(next.seats, seating);
    }
    m_s = std::move(next);
    m_s.currentIndex = int(m_s.visitors.size()) - 1;
    seatsOfCategoryToPrices();
    // A visitor list read in is not the concert's file: the concert stays
    // with its own file, and what was read is not saved anywhere yet.
    if (isOwnDataFileName(path)) {
        rememberFile(path, fingerprint);
        m_fileName = path;
        m_fileConcertId = identity;
        m_s.concertId = identity;
        // The file has none yet: the one its tickets got in this run, if any
        // (then the concert is not saved until the file holds it).
        m_savedFingerprint = fingerprint::ofBytes(serialized());
        takeMadeIdentity();
        m_s.admitted.clear();
        mergeJournals();
    }
    pushWhole(QStringLiteral("Datei „%1“ gelesen").arg(QFileInfo(path).fileName()), std::move(before));
    if (leftShared)
        m_undo.clear();
    return true;
}

namespace {

// Numbers for visitors appended after the list: each its index where no
// visitor holds that number and no seat is booked under it, else one above
// the highest in use, so no appended visitor ever gets a booking.
void numberAppended(VisitorList &visitors, int first, const SeatTable &seats)
{
    QSet<qint32> used;
    qint32 highest = 0;
    const auto use = [&](qint32 id) {
        used.insert(id);
        highest = qMax(highest, id);
    };
    for (int i = 1; i < first; ++i)
        use(visitors.at(i).id);
    for (int i = 1; i < seats.size(); ++i)
        use(seats.at(i).visitorId);
    for (int i = first; i < visitors.size(); ++i) {
        qint32 id = i;
        if (used.contains(id)) {
            id = highest < std::numeric_limits<qint32>::max() ? highest + 1 : 1;
            while (used.contains(id))
                ++id;
        }
        visitors[i].id = id;
        use(id);
    }
}

} // namespace

bool ConcertDocument::importVisitors(const QString &path, ImportMode mode, QString *error)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    VisitorList imported = VisitorList(1);
    SeatTable untouched;
    if (!parseDataBytes(bytes, false, imported, untouched, error))
        return false; // nothing has changed
    if (m_shared) {
        // Shared, every number comes from the database and none is given
        // twice: a booking or a printed ticket of an old number never passes
        // to someone read in now.
        for (int i = 1; i < imported.size(); ++i) {
            QString numberError;
            if (!m_shared->takeNumber(&imported[i].id, &numberError)) {
                if (error)
                    *error = numberError;
                return false;
            }
        }
    }
    auto before = std::make_shared<WholeConcert>(WholeConcert{m_s, m_fileName, m_savedFingerprint, m_knownFiles, m_fileConcertId});
    const QString name = QFileInfo(path).fileName();
    QString text;
    if (mode == AppendVisitors) {
        const int first = int(m_s.visitors.size());
        m_s.visitors.reserve(first + imported.size() - 1);
        for (int i = 1; i < imported.size(); ++i)
            m_s.visitors.append(imported.at(i));
        if (!m_shared)
            numberAppended(m_s.visitors, first, m_s.seats);
        text = QStringLiteral("Besucher aus „%1“ angehängt").arg(name);
    } else {
        m_s.visitors = std::move(imported);
        for (int i = 1; i < m_s.seats.size(); ++i)
            m_s.seats[i].visitorId = 0;
        // Their visitors are gone with the seats, and nobody is in.
        m_s.doorSales.clear();
        m_s.admitted.clear();
        text = QStringLiteral("Datei „%1“ gelesen").arg(name);
    }
    m_s.currentIndex = int(m_s.visitors.size()) - 1;
    // A visitor list read in is not the concert's file: the concert stays
    // with its own file, and what was read is not saved anywhere yet.
    if (!pushWhole(text, std::move(before))) {
        if (error)
            *error = m_lastRefusal;
        return false;
    }
    return true;
}

bool ConcertDocument::pushWhole(const QString &text, std::shared_ptr<WholeConcert> before)
{
    auto r = std::make_shared<StepRecord>(StepRecord::Whole);
    r->currentBefore = before->state.currentIndex;
    r->currentAfter = m_s.currentIndex;
    r->before = std::move(before);
    r->after = std::make_shared<WholeConcert>(
        WholeConcert{m_s, m_fileName, m_savedFingerprint, m_knownFiles, m_fileConcertId});
    return push(text, std::move(r));
}

void ConcertDocument::restore(const BookingState &state, const QString &title1, const QString &title2,
                              const QString &fileName, const QHash<QString, QByteArray> &knownFiles)
{
    closeShared();
    m_s = state;
    if (m_s.visitors.isEmpty())
        m_s.visitors = VisitorList(1);
    if (m_s.currentIndex != 0 && !isVisitorIndex(m_s.currentIndex))
        m_s.currentIndex = int(m_s.visitors.size()) - 1;
    m_title1 = title1;
    m_title2 = title2;
    m_fileName = fileName;
    m_knownFiles = knownFiles;
    // The identity the file holds; a state without one (restored from bytes
    // read without it) takes the file's, or else a new one.
    m_fileConcertId.clear();
    if (!fileName.isEmpty()) {
        DataFileCounts counts;
        if (peekDataFile(fileName, m_s.seats.size() - 1, &counts))
            m_fileConcertId = counts.concertId;
    }
    if (!ticketcode::isConcertId(m_s.concertId))
        m_s.concertId = m_fileConcertId;
    takeMadeIdentity();
    // The journals on the disk are what the door did; they win over a state
    // taken before the last admissions.
    m_journalProblems.clear();
    if (!fileName.isEmpty()) {
        m_s.admitted.clear();
        mergeJournals();
    }
    // Saved only if the concert's file on disk still holds these bytes.
    const QByteArray bytes = serialized();
    const QByteArray known = fileName.isEmpty() ? QByteArray() : m_knownFiles.value(absolute(fileName));
    m_savedFingerprint = !known.isEmpty() && known == fingerprint::ofBytes(bytes) && fingerprint::ofFile(fileName) == known
        ? known
        : QByteArray();
    m_undo.clear();
    announce(DocumentChange(EverythingChanged));
}

bool ConcertDocument::save(const QString &path, QString *error)
{
    if (m_shared) {
        // The concert stays in the database; the file is a copy of it now.
        QByteArray fingerprint;
        if (!saveDataFile(path, m_s.visitors, m_s.seats, error, &fingerprint, m_s.concertId, m_s.doorSales))
            return false;
        rememberFile(path, fingerprint);
        return true;
    }
    // A concert saved gets its identity now at the latest; memory keeps it
    // only once the file holds it.
    // A concert saved under another name takes its door's journals along:
    // read from there, whoever is in stays in. Before the data file, so a
    // save that fails leaves nothing half done.
    const QString oldFile = m_fileName;
    if (!oldFile.isEmpty() && absolute(oldFile) != absolute(path) && !carryJournals(oldFile, path, error))
        return false;
    const bool madeNow = m_s.concertId.isEmpty();
    const QString identity = madeNow ? ticketcode::newConcertId() : m_s.concertId;
    QByteArray fingerprint;
    if (!saveDataFile(path, m_s.visitors, m_s.seats, error, &fingerprint, identity, m_s.doorSales))
        return false;
    m_s.concertId = identity;
    m_savedFingerprint = fingerprint;
    m_fileConcertId = m_s.concertId;
    // The identity lives in this file now: the file its tickets were printed
    // from, read again, is another concert.
    for (auto it = m_madeIdentities.begin(); it != m_madeIdentities.end();)
        it = it.value() == identity ? m_madeIdentities.erase(it) : std::next(it);
    rememberFile(path, fingerprint);
    m_fileName = path;
    announce(madeNow ? DocumentChange(FileChanged | IdentityChanged) : DocumentChange(FileChanged));
    return true;
}

bool ConcertDocument::wouldReplaceUnknownFile(const QString &path) const
{
    const QByteArray onDisk = fingerprint::ofFile(path);
    return !onDisk.isEmpty() && onDisk != m_knownFiles.value(absolute(path));
}

int ConcertDocument::occupiedSeatCount() const
{
    int n = 0;
    for (int i = 1; i < m_s.seats.size(); ++i)
        n += m_s.seats.at(i).visitorId > 0 ? 1 : 0;
    return n;
}

bool ConcertDocument::hasUnsavedChanges() const
{
    if (m_shared)
        return false; // every step is in the database
    return fingerprint::ofBytes(serialized()) != m_savedFingerprint;
}

// ------------------------------------------------------------ the evening

void ConcertDocument::ensureConcertId()
{
    if (!m_s.concertId.isEmpty())
        return;
    m_s.concertId = ticketcode::newConcertId();
    if (m_shared) {
        // Every desk prints the same codes: the first identity in the
        // database wins, and one made here at the same time gives way.
        const RowChange change = concertrows::diff(m_sharedRows, rows());
        if (!commitShared(change))
            return;
        m_sharedRows = concertrows::with(m_sharedRows, change, true);
        m_fileConcertId = m_s.concertId;
        announce(DocumentChange(IdentityChanged));
        return;
    }
    if (!m_fileName.isEmpty())
        m_madeIdentities.insert(absolute(m_fileName), m_s.concertId);
    // Not in the file yet: the concert counts as changed until it is saved.
    announce(DocumentChange(FileChanged | IdentityChanged));
}

void ConcertDocument::takeMadeIdentity()
{
    if (m_s.concertId.isEmpty() && !m_fileName.isEmpty())
        m_s.concertId = m_madeIdentities.value(absolute(m_fileName));
}

QString ConcertDocument::ticketCode(int nr) const
{
    if (nr >= 1)
        return isVisitorIndex(nr) ? ticketcode::make(m_s.concertId, ticketcode::Kind::Visitor, m_s.visitors.at(nr).id)
                                  : QString();
    if (-qint64(nr) >= m_s.seats.size())
        return QString();
    return ticketcode::make(m_s.concertId, ticketcode::Kind::Seat, -qint64(nr));
}

bool ConcertDocument::setDesk(const QString &desk)
{
    if (!desk.isEmpty() && !admissionjournal::isDeskName(desk))
        return false;
    m_desk = desk;
    return true;
}

bool ConcertDocument::carryJournals(const QString &from, const QString &to, QString *error)
{
    const QString fromName = QFileInfo(from).fileName();
    for (const QString &journal : admissionjournal::journalsOf(from)) {
        admissionjournal::Contents contents;
        QString readError;
        if (!admissionjournal::read(journal, &contents, &readError))
            continue; // said when the concert was read
        const QVector<AdmissionEvent> events = contents.events;
        if (events.isEmpty())
            continue;
        const QString suffix = QFileInfo(journal).fileName().mid(fromName.size());
        if (!admissionjournal::append(to + suffix, events, error))
            return false;
    }
    return true;
}

QString ConcertDocument::journalPath() const
{
    if (m_shared)
        return QString();
    return m_fileName.isEmpty() ? QString() : admissionjournal::pathFor(m_fileName, m_desk);
}

void ConcertDocument::mergeJournals()
{
    m_journalProblems.clear();
    // Every desk's lines in the order of their times, each desk's own in the
    // order it wrote them (its clock may have been set back in between).
    std::vector<QVector<AdmissionEvent>> desks;
    for (const QString &path : admissionjournal::journalsOf(m_fileName)) {
        admissionjournal::Contents contents;
        QString error;
        if (!admissionjournal::read(path, &contents, &error)) {
            m_journalProblems.append(error);
            continue;
        }
        m_journalProblems.append(contents.problems);
        QVector<AdmissionEvent> own;
        for (const AdmissionEvent &e : std::as_const(contents.events)) {
            // A journal left by another concert under the same name is not this one's.
            if (ticketcode::parse(e.code).concertId == m_s.concertId && e.seat < m_s.seats.size())
                own.append(e);
        }
        desks.push_back(std::move(own));
    }
    QVector<AdmissionEvent> events;
    std::vector<qsizetype> next(desks.size(), 0);
    for (;;) {
        // The earliest next line of any desk; of equal times the first desk's.
        int pick = -1;
        for (int d = 0; d < int(desks.size()); ++d) {
            if (next[d] < desks[d].size()
                && (pick < 0 || desks[d].at(next[d]).time < desks[pick].at(next[pick]).time))
                pick = d;
        }
        if (pick < 0)
            break;
        events.append(desks[pick].at(next[pick]++));
    }
    for (const AdmissionEvent &e : std::as_const(events)) {
        const qint64 when = e.time.toMSecsSinceEpoch();
        if (e.isSale())
            mergeSale(e);
        else if (e.action == AdmissionEvent::TakenBack)
            m_s.admitted.remove(e.seat);
        else if (!m_s.admitted.contains(e.seat) && m_s.seats.at(e.seat).visitorId == e.visitor) {
            // Only while the seat is still the admitted visitor's: a seat
            // freed or given to another since is not in.
            m_s.admitted.insert(e.seat, when);
            // Another door let in the seat's earlier holder while this one
            // sold it: two people for one seat, to be settled by hand.
            const qint32 holder = m_s.seats.at(e.seat).visitorId;
            const bool soldHere = std::any_of(m_s.doorSales.cbegin(), m_s.doorSales.cend(),
                                              [holder](const DoorSale &d) { return d.visitor == holder; });
            if (soldHere && holder != e.visitor)
                m_journalProblems.append(
                    QStringLiteral("Konflikt: %1 wurde an der Abendkasse verkauft und an einer anderen Tür für "
                                   "Besucher Nr. %2 eingelassen – bitte von Hand klären")
                        .arg(seatName(e.seat))
                        .arg(e.visitor));
        }
    }
    if (!m_journalProblems.isEmpty())
        emit notice(m_journalProblems.join(QLatin1Char('\n')));
}

bool ConcertDocument::refusedAtTheDoor(QString *error) const
{
    *error = admissionRefusal();
    return !error->isEmpty();
}

QString ConcertDocument::admissionRefusal() const
{
    if (m_shared) {
        return m_s.concertId.isEmpty()
            ? QStringLiteral("Einlass nicht möglich: erst Karten drucken, damit das Konzert seine Codes bekommt")
            : QString();
    }
    if (m_fileName.isEmpty())
        return QStringLiteral("Einlass nicht möglich: das Konzert ist noch in keiner Datei gesichert");
    if (m_fileConcertId.isEmpty() || m_fileConcertId != m_s.concertId)
        return QStringLiteral("Einlass nicht möglich: erst „Daten sichern“, damit die Codes der Karten in der Datei "
                              "stehen");
    return QString();
}

bool ConcertDocument::writeJournal(const StepRecord &r, bool forward, QString *error)
{
    if (m_shared)
        return !refusedAtTheDoor(error); // the database holds the door's rows
    const QString refusal = admissionRefusal();
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    QVector<AdmissionEvent> events;
    for (const SeatAdmission &a : r.admissions) {
        const qint64 target = forward ? a.after : a.before;
        if ((target != 0) == m_s.admitted.contains(a.seat))
            continue;
        AdmissionEvent e;
        // Stamped now, also when a step is redone: the merge replays the
        // lines in the order of their times.
        e.time = now;
        e.code = r.code;
        e.seat = a.seat;
        e.visitor = a.visitor;
        e.action = target != 0 ? AdmissionEvent::Admitted : AdmissionEvent::TakenBack;
        events.append(e);
    }
    if (events.isEmpty())
        return true;
    QString writeError;
    if (!admissionjournal::append(journalPath(), events, &writeError)) {
        *error = QStringLiteral("Einlass nicht gespeichert, nichts gezählt. %1").arg(writeError);
        return false;
    }
    return true;
}

QString ConcertDocument::seatsText(const QVector<int> &seats) const
{
    // "Reihe 3 Platz 5, 6; Reihe 4 Platz 1"
    QStringList parts;
    int row = -1;
    for (int seat : seats) {
        const Seat &s = m_s.seats.at(seat);
        if (s.number == 0) {
            parts.append(seatName(seat));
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

QVector<int> ConcertDocument::seatsOfNumber(qint32 id) const
{
    QVector<int> seats;
    for (int i = 1; i < m_s.seats.size() && id > 0; ++i) {
        if (m_s.seats.at(i).visitorId == id)
            seats.append(i);
    }
    return seats;
}

AdmissionResult ConcertDocument::admitSeats(const QString &code, const QString &name, const QVector<int> &seats,
                                            bool mayRetry)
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
        const qint64 when = m_s.admitted.value(seat);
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
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    auto r = std::make_shared<StepRecord>(StepRecord::Admission);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->code = code;
    for (int seat : pending)
        r->admissions.append(SeatAdmission{seat, m_s.seats.at(seat).visitorId, 0, now.toMSecsSinceEpoch()});
    QString error;
    if (!writeJournal(*r, true, &error)) {
        result.outcome = AdmissionResult::Refused;
        result.headline = error;
        return result;
    }
    for (const SeatAdmission &a : std::as_const(r->admissions))
        m_s.admitted.insert(a.seat, a.after);
    result.outcome = AdmissionResult::Admitted;
    result.headline = QStringLiteral("Eingelassen:");
    result.seats = pending;
    result.seatsText = seatsText(pending);
    if (!push(QStringLiteral("Eingelassen: %1").arg(name.isEmpty() ? result.seatsText : name), std::move(r))) {
        // Another door let the ticket in a moment ago: say so, as if this
        // door had known it.
        if (m_lastConflict.table == RowConflict::Admission && mayRetry)
            return admitSeats(code, name, seats, false);
        result = AdmissionResult();
        result.name = name;
        result.outcome = AdmissionResult::Refused;
        result.headline = m_lastRefusal;
    }
    return result;
}

AdmissionResult ConcertDocument::takeBackSeats(const QString &code, const QString &name, const QVector<int> &seats)
{
    AdmissionResult result;
    result.name = name;
    auto r = std::make_shared<StepRecord>(StepRecord::Admission);
    r->currentBefore = r->currentAfter = m_s.currentIndex;
    r->code = code;
    for (int seat : seats) {
        const qint64 when = m_s.admitted.value(seat);
        if (when != 0) {
            r->admissions.append(SeatAdmission{seat, m_s.seats.at(seat).visitorId, when, 0});
            result.seats.append(seat);
        }
    }
    if (r->admissions.isEmpty()) {
        result.outcome = AdmissionResult::NotAdmitted;
        result.headline = QStringLiteral("Nicht eingelassen");
        return result;
    }
    QString error;
    if (!writeJournal(*r, true, &error)) {
        result.outcome = AdmissionResult::Refused;
        result.headline = error;
        result.seats.clear();
        return result;
    }
    for (const SeatAdmission &a : std::as_const(r->admissions))
        m_s.admitted.remove(a.seat);
    result.outcome = AdmissionResult::TakenBack;
    result.headline = QStringLiteral("Einlass zurückgenommen:");
    result.seatsText = seatsText(result.seats);
    if (!push(QStringLiteral("Einlass zurückgenommen: %1").arg(name.isEmpty() ? result.seatsText : name), std::move(r))) {
        result = AdmissionResult();
        result.name = name;
        result.outcome = AdmissionResult::Refused;
        result.headline = m_lastRefusal;
    }
    return result;
}

bool ConcertDocument::refuseCode(const ticketcode::Parsed &p, AdmissionResult *refusal) const
{
    if (!p.valid || (p.kind == ticketcode::Kind::Seat && p.number >= m_s.seats.size())) {
        refusal->outcome = AdmissionResult::Invalid;
        refusal->headline = QStringLiteral("Code ungültig");
        return true;
    }
    if (p.concertId != m_s.concertId) {
        refusal->outcome = AdmissionResult::OtherConcert;
        refusal->headline = QStringLiteral("Karte für ein anderes Konzert");
        return true;
    }
    return false;
}

AdmissionResult ConcertDocument::admit(const QString &codeText)
{
    const ticketcode::Parsed p = ticketcode::parse(codeText);
    AdmissionResult refusal;
    if (refuseCode(p, &refusal))
        return refusal;
    if (p.kind == ticketcode::Kind::Seat) {
        const int seat = int(p.number);
        const qint32 id = m_s.seats.at(seat).visitorId;
        if (id <= 0) {
            refusal.outcome = AdmissionResult::SeatNotSold;
            refusal.headline = QStringLiteral("Platz nicht verkauft");
            refusal.seats = {seat};
            refusal.seatsText = seatsText({seat});
            return refusal;
        }
        const int index = visitorIndexById(m_s.visitors, id);
        return admitSeats(p.code, isVisitorIndex(index) ? m_s.visitors.at(index).name : QString(), {seat});
    }
    int found = 0;
    int index = 0;
    for (int i = 1; i < m_s.visitors.size(); ++i) {
        if (m_s.visitors.at(i).id == p.number) {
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
    return admitSeats(p.code, m_s.visitors.at(index).name, seatsOfNumber(qint32(p.number)));
}

AdmissionResult ConcertDocument::admitVisitor(int index)
{
    AdmissionResult refusal;
    if (!isVisitorIndex(index)) {
        refusal.outcome = AdmissionResult::NotFound;
        refusal.headline = QStringLiteral("Kein Besucher ausgewählt");
        return refusal;
    }
    const Visitor &v = m_s.visitors.at(index);
    return admitSeats(ticketCode(index), v.name, seatsOfNumber(v.id));
}

AdmissionResult ConcertDocument::takeBack(const QString &codeText)
{
    const ticketcode::Parsed p = ticketcode::parse(codeText);
    AdmissionResult refusal;
    if (refuseCode(p, &refusal))
        return refusal;
    if (p.kind == ticketcode::Kind::Seat)
        return takeBackSeats(p.code, QString(), {int(p.number)});
    const int index = visitorIndexById(m_s.visitors, qint32(p.number));
    return takeBackSeats(p.code, isVisitorIndex(index) ? m_s.visitors.at(index).name : QString(),
                         seatsOfNumber(qint32(p.number)));
}

QDateTime ConcertDocument::admittedAt(int seat) const
{
    const qint64 when = m_s.admitted.value(seat);
    return when == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(when);
}

int ConcertDocument::admittedSeatCount() const
{
    return int(m_s.admitted.size());
}

int ConcertDocument::expectedVisitorCount() const
{
    QSet<qint32> expected;
    for (int i = 1; i < m_s.seats.size(); ++i) {
        const qint32 id = m_s.seats.at(i).visitorId;
        if (id > 0 && !m_s.admitted.contains(i))
            expected.insert(id);
    }
    return int(expected.size());
}

QString ConcertDocument::admissionFiguresText() const
{
    return QStringLiteral("Eingelassen %1 von %2 Plätzen").arg(admittedSeatCount()).arg(occupiedSeatCount());
}

// ------------------------------------------------------ sales at the door

bool ConcertDocument::isSellable(int seat) const
{
    return seat >= 1 && seat < m_s.seats.size() && m_s.seats.at(seat).number != 0 && m_s.seats.at(seat).visitorId == 0;
}

int ConcertDocument::sellableSeatOfCode(const QString &codeText) const
{
    const ticketcode::Parsed p = ticketcode::parse(codeText);
    if (!p.valid || p.concertId != m_s.concertId || p.kind != ticketcode::Kind::Seat || p.number >= m_s.seats.size())
        return 0;
    return isSellable(int(p.number)) ? int(p.number) : 0;
}

double ConcertDocument::salePrice(const QVector<int> &seats, DoorSale::Payment payment) const
{
    if (payment == DoorSale::Free)
        return 0;
    qint64 cents = 0;
    for (int seat : seats) {
        if (seat >= 1 && seat < m_s.seats.size())
            cents += qRound64(double(m_s.seats.at(seat).price) * 100);
    }
    return double(cents) / 100;
}

QString ConcertDocument::nextDoorSaleName() const
{
    const QString prefix = QStringLiteral("Abendkasse ");
    int highest = 0;
    for (int i = 1; i < m_s.visitors.size(); ++i) {
        const QString &name = m_s.visitors.at(i).name;
        if (name.startsWith(prefix))
            highest = qMax(highest, QStringView(name).sliced(prefix.size()).toInt());
    }
    return prefix + QString::number(highest + 1);
}

qint32 ConcertDocument::unusedNumber(qint32 wish) const
{
    QSet<qint32> used;
    qint32 highest = 0;
    for (int i = 1; i < m_s.visitors.size(); ++i) {
        used.insert(m_s.visitors.at(i).id);
        highest = qMax(highest, m_s.visitors.at(i).id);
    }
    for (int i = 1; i < m_s.seats.size(); ++i) {
        used.insert(m_s.seats.at(i).visitorId);
        highest = qMax(highest, m_s.seats.at(i).visitorId);
    }
    for (const DoorSale &d : m_s.doorSales) {
        used.insert(d.visitor);
        highest = qMax(highest, d.visitor);
    }
    if (wish > 0 && !used.contains(wish))
        return wish;
    qint32 id = highest < std::numeric_limits<qint32>::max() ? highest + 1 : 1;
    while (used.contains(id))
        ++id;
    return id;
}

AdmissionResult ConcertDocument::sell(const QVector<int> &seatsAsked, DoorSale::Payment payment, const QString &name)
{
    AdmissionResult result;
    QVector<int> seats;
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
        if (!isSellable(seat)) {
            result.outcome = AdmissionResult::NotSellable;
            const bool known = seat >= 1 && seat < m_s.seats.size();
            result.headline = known && m_s.seats.at(seat).visitorId != 0
                ? QStringLiteral("%1 ist schon vergeben").arg(seatName(seat))
                : QStringLiteral("Platz nicht im Angebot");
            if (known) {
                result.seats = {seat};
                result.seatsText = seatsText({seat});
            }
            return result;
        }
    }
    const QString refusal = admissionRefusal();
    if (!refusal.isEmpty()) {
        result.outcome = AdmissionResult::Refused;
        result.headline = refusal;
        return result;
    }
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    auto r = std::make_shared<StepRecord>(StepRecord::Sale);
    r->index = int(m_s.visitors.size());
    r->currentBefore = m_s.currentIndex;
    r->currentAfter = m_s.currentIndex;
    // A number of six digits made at random: another desk selling at the
    // same time, or the next sale after an undo, does not get the same one,
    // and with it the same code on its ticket.
    if (m_shared) {
        QString error;
        if (!m_shared->takeNumber(&r->visitor.id, &error)) {
            result.outcome = AdmissionResult::Refused;
            result.headline = error;
            return result;
        }
    } else {
        r->visitor.id = unusedNumber(qint32(QRandomGenerator::global()->bounded(100000, 1000000)));
    }
    // A name goes into the file's visitor line: no line break, no separator.
    QString cleanName = name.simplified();
    cleanName.replace(QLatin1Char(';'), QLatin1Char(','));
    r->visitor.name = cleanName.isEmpty() ? nextDoorSaleName() : cleanName.left(200);
    r->sale.key = doorsale::newKey();
    r->sale.visitor = r->visitor.id;
    r->sale.payment = payment;
    r->sale.price = salePrice(seats, payment);
    r->sale.time = now;
    r->code = ticketcode::make(m_s.concertId, ticketcode::Kind::Visitor, r->visitor.id);
    for (int seat : std::as_const(seats)) {
        const Seat &s = m_s.seats.at(seat);
        // A seat given away costs nothing, on its ticket and in the figures.
        r->seatEdits.append(SeatEdit{seat, 0, r->visitor.id, s.price, payment == DoorSale::Free ? 0.0f : s.price});
        r->admissions.append(SeatAdmission{seat, r->visitor.id, 0, now.toMSecsSinceEpoch()});
    }
    QString error;
    if (!writeSaleJournal(*r, true, &error)) {
        result.outcome = AdmissionResult::Refused;
        result.headline = error;
        return result;
    }
    m_s.visitors.append(r->visitor);
    m_s.doorSales.append(r->sale);
    for (const SeatEdit &e : std::as_const(r->seatEdits)) {
        m_s.seats[e.seat].visitorId = e.visitorAfter;
        m_s.seats[e.seat].price = e.priceAfter;
    }
    for (const SeatAdmission &a : std::as_const(r->admissions))
        m_s.admitted.insert(a.seat, a.after);
    result.outcome = AdmissionResult::Sold;
    result.headline = QStringLiteral("Verkauft und eingelassen:");
    result.name = r->visitor.name;
    result.seats = seats;
    result.seatsText = seatsText(seats);
    if (!push(QStringLiteral("Verkauft (%1): %2").arg(doorsale::paymentName(payment), result.seatsText), std::move(r))) {
        result = AdmissionResult();
        result.outcome = AdmissionResult::Refused;
        result.headline = m_lastRefusal;
    }
    return result;
}

bool ConcertDocument::writeSaleJournal(const StepRecord &r, bool forward, QString *error)
{
    if (m_shared)
        return !refusedAtTheDoor(error);
    const QString refusal = admissionRefusal();
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    AdmissionEvent e;
    e.time = m_clock ? m_clock() : QDateTime::currentDateTime();
    e.code = r.code;
    e.visitor = r.visitor.id;
    e.action = forward ? AdmissionEvent::Sold : AdmissionEvent::SaleCancelled;
    for (const SeatEdit &edit : r.seatEdits)
        e.seats.append(edit.seat);
    e.seat = e.seats.value(0);
    e.sale = r.sale;
    e.name = r.visitor.name;
    QString writeError;
    if (!admissionjournal::append(journalPath(), {e}, &writeError)) {
        *error = forward ? QStringLiteral("Verkauf nicht gespeichert, nichts verkauft. %1").arg(writeError)
                         : QStringLiteral("Storno nicht gespeichert, der Verkauf gilt weiter. %1").arg(writeError);
        return false;
    }
    return true;
}

void ConcertDocument::mergeSale(const AdmissionEvent &e)
{
    const auto known = std::find_if(m_s.doorSales.begin(), m_s.doorSales.end(),
                                    [&e](const DoorSale &d) { return d.key == e.sale.key; });
    if (e.action == AdmissionEvent::SaleCancelled) {
        if (known == m_s.doorSales.end())
            return;
        const qint32 id = known->visitor;
        const bool given = known->payment == DoorSale::Free;
        m_s.doorSales.erase(known);
        for (int seat : e.seats) {
            if (seat < m_s.seats.size() && m_s.seats.at(seat).visitorId == id) {
                m_s.seats[seat].visitorId = 0;
                // A seat given away is back at its category's price.
                if (given)
                    m_s.seats[seat].price = float(categoryPrice(m_s.seats.at(seat).category));
                m_s.admitted.remove(seat);
            }
        }
        // The visitor made for the sale goes with it, unless it holds seats still.
        if (seatsOfNumber(id).isEmpty()) {
            const int index = visitorIndexById(m_s.visitors, id);
            if (isVisitorIndex(index))
                m_s.visitors.removeAt(index);
        }
        return;
    }
    const qint64 when = e.time.toMSecsSinceEpoch();
    if (known != m_s.doorSales.end()) {
        // In the file already: its seats are in.
        for (int seat : e.seats) {
            if (seat < m_s.seats.size() && m_s.seats.at(seat).visitorId == known->visitor && !m_s.admitted.contains(seat))
                m_s.admitted.insert(seat, when);
        }
        return;
    }
    // Sold at a desk whose file this is not (or not yet): taken over when
    // every seat is still free here; otherwise two people hold the seat.
    for (int seat : e.seats) {
        if (seat >= m_s.seats.size()) {
            m_journalProblems.append(QStringLiteral("Konflikt: Verkauf an der Abendkasse (%1) nennt einen Platz, den "
                                                    "es nicht gibt – nicht übernommen")
                                         .arg(e.name));
            return;
        }
        const qint32 holder = m_s.seats.at(seat).visitorId;
        if (holder != 0 || m_s.admitted.contains(seat)) {
            const int index = visitorIndexById(m_s.visitors, holder);
            const QString other = isVisitorIndex(index) && !m_s.visitors.at(index).name.isEmpty()
                ? QStringLiteral("„%1“").arg(m_s.visitors.at(index).name)
                : QStringLiteral("Besucher Nr. %1").arg(holder);
            m_journalProblems.append(
                QStringLiteral("Konflikt: %1 wurde an der Abendkasse an „%2“ verkauft, ist aber schon an %3 vergeben "
                               "oder eingelassen – Verkauf nicht übernommen, bitte von Hand klären")
                    .arg(seatName(seat), e.name, other));
            return;
        }
    }
    Visitor v;
    v.id = unusedNumber(e.visitor);
    v.name = e.name;
    m_s.visitors.append(v);
    DoorSale sale = e.sale;
    sale.visitor = v.id;
    m_s.doorSales.append(sale);
    for (int seat : e.seats) {
        m_s.seats[seat].visitorId = v.id;
        if (sale.payment == DoorSale::Free)
            m_s.seats[seat].price = 0;
        m_s.admitted.insert(seat, when);
    }
}
