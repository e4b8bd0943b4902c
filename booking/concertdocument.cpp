#include "concertdocument.h"

#include "admissioncommand.h"
#include "categorypricecommand.h"
#include "categoryprices.h"
#include "datafile.h"
#include "deletevisitorcommand.h"
#include "doorsalecommand.h"
#include "fingerprint.h"
#include "newvisitorcommand.h"
#include "price.h"
#include "register.h"
#include "replaceconcertcommand.h"
#include "reseatquestion.h"
#include "safefile.h"
#include "seatcommand.h"
#include "seatingcommand.h"
#include "seatname.h"
#include "sharedconcert.h"
#include "sorting.h"
#include "ticketcode.h"
#include "titlecommand.h"
#include "visitorfieldcommand.h"
#include "visitorordercommand.h"

#include <QCollator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

ConcertDocument::ConcertDocument(QObject *parent)
    : QObject(parent)
{
    placeSeats(m_s.seats, m_s.variant);
    for (int k = 1; k <= 3; ++k)
        categoryprice::apply(m_s.seats, k, categoryPrice(k), categoryPrice(k), categoryprice::AllSeats);
    m_s.visitors = VisitorList(1); // the placeholder
    m_files.setSavedFingerprint(fingerprint::ofBytes(serialized()));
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

// ------------------------------------------------------------ the steps

bool ConcertDocument::push(ConcertCommand *command)
{
    std::unique_ptr<ConcertCommand> step(command);
    QString error;
    if (!step->writeAhead(true, &error)) {
        m_lastRefusal = error;
        return false;
    }
    if (step->currentBefore < 0)
        step->currentBefore = m_s.currentIndex;
    if (step->currentAfter < 0)
        step->currentAfter = m_s.currentIndex;
    step->doFirst();
    m_s.currentIndex = step->currentAfter;
    // Shared, the step is handed to the database and pending until it is
    // confirmed, or taken back when refused; its rows are what undo gives back.
    if (isShared())
        step->rows = m_session.submitStep();
    DocumentChange change = step->change();
    if (step->currentAfter != step->currentBefore)
        change.what |= CurrentChanged;
    // Whether the concert is saved may have changed with any step.
    change.what |= FileChanged;
    ConcertCommand *pushed = step.release();
    pushed->recount();
    const bool handedOver = pushed->rows != nullptr;
    m_undo.push(pushed); // may merge pushed into the step before, and delete it
    if (handedOver)
        m_session.stepPlaced(m_undo.index() - 1);
    announce(change);
    trimUndo();
    return true;
}

void ConcertDocument::stepApplied(const ConcertCommand &command, bool forward)
{
    DocumentChange change = command.change();
    const int current = forward ? command.currentAfter : command.currentBefore;
    if (current != m_s.currentIndex) {
        m_s.currentIndex = current;
        change.what |= CurrentChanged;
    }
    change.what |= FileChanged;
    announce(change);
}

void ConcertDocument::stepFailed(const QString &error)
{
    m_applyFailed = true;
    emit notice(error);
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

void ConcertDocument::trimUndo()
{
    if (m_undoBytes <= m_undoBudget || m_undo.count() < 2)
        return;
    const int index = m_undo.index();
    qint64 total = m_undoBytes;
    int drop = 0;
    // Only steps already done go, the oldest first; at least the newest stays.
    while (total > m_undoBudget && drop < index - 1) {
        total -= static_cast<const ConcertCommand *>(m_undo.command(drop))->bytes();
        ++drop;
    }
    if (drop == 0)
        return;
    rebuildUndo(drop, m_undo.count() - drop, index - drop);
    m_session.undoTrimmed(drop);
    if (!m_trimReported) {
        m_trimReported = true;
        emit notice(QStringLiteral("Die ältesten Schritte können nicht mehr rückgängig gemacht werden."));
    }
}

void ConcertDocument::keepOldestSteps(int count)
{
    count = qBound(0, count, m_undo.count());
    rebuildUndo(0, count, count);
}

void ConcertDocument::rebuildUndo(int first, int count, int index)
{
    // The stack cannot let go of single commands, so it is built anew from
    // copies of the steps that stay.
    QVector<ConcertCommand *> kept;
    for (int i = first; i < first + count; ++i)
        kept.append(static_cast<const ConcertCommand *>(m_undo.command(i))->clone());
    m_rebuilding = true;
    m_undo.clear();
    for (ConcertCommand *command : std::as_const(kept)) {
        command->recount();
        m_undo.push(command);
    }
    m_undo.setIndex(index);
    m_rebuilding = false;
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
            const QString text = after == 0    ? QStringLiteral("%1 freigegeben")
                                 : before == 0 ? QStringLiteral("%1 reserviert")
                                               : QStringLiteral("%1 umgebucht");
            result.changedBooking = push(new SeatCommand(this, text.arg(seatName(seat)),
                                                         SeatEdit{seat, before, after, s.price, s.price}));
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
    push(new SeatCommand(this, QStringLiteral("Preis von %1 geändert").arg(seatName(seat)),
                         SeatEdit{seat, s.visitorId, s.visitorId, s.price, rounded}));
}

int ConcertDocument::ownPriceSeats(int category) const
{
    return categoryprice::ownPriceCount(m_s.seats, category, categoryPrice(category));
}

void ConcertDocument::setCategoryPrice(int category, double euro, bool alsoOwnPrices)
{
    if (category < 1 || category > 3)
        return;
    const double before = categoryPrice(category);
    const double after = price::fromCents(price::toCents(euro));
    // The rule works on a copy of the seats; the step keeps only the seats
    // whose price it changed.
    SeatTable seats = m_s.seats;
    categoryprice::apply(seats, category, euro, before,
                         alsoOwnPrices ? categoryprice::AllSeats : categoryprice::SeatsAtPrevious);
    QVector<SeatEdit> edits;
    for (int i = 1; i < seats.size(); ++i) {
        const Seat &was = m_s.seats.at(i);
        if (seats.at(i).price != was.price)
            edits.append(SeatEdit{i, was.visitorId, was.visitorId, was.price, seats.at(i).price});
    }
    push(new CategoryPriceCommand(this, category, before, after, edits));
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
    push(new SeatingCommand(this, QStringLiteral("Bestuhlung „%1“ gewählt").arg(hall::variantName(variant)),
                            m_s.variant, variant));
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
    // Each placed booking leaves its seat for a free one of the new seating.
    QVector<SeatEdit> moves;
    for (const reseat::VisitorMoves &v : proposal.visitors) {
        for (const reseat::Move &m : v.moves) {
            if (m.to == 0)
                continue;
            const Seat &from = m_s.seats.at(m.from);
            const Seat &to = m_s.seats.at(m.to);
            moves.append(SeatEdit{m.from, from.visitorId, 0, from.price, from.price});
            moves.append(SeatEdit{m.to, to.visitorId, from.visitorId, to.price, to.price});
        }
    }
    const int count = proposal.placedCount();
    const QString name = hall::variantName(proposal.toVariant);
    const QString text = count == 1
        ? QStringLiteral("Bestuhlung „%1“ gewählt, 1 Platz umgesetzt").arg(name)
        : QStringLiteral("Bestuhlung „%1“ gewählt, %2 Plätze umgesetzt").arg(name).arg(count);
    push(new SeatingCommand(this, text, m_s.variant, proposal.toVariant, moves));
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
    Visitor visitor;
    if (isShared()) {
        // Numbers of a shared concert come from the database: two desks
        // never give the same one.
        QString error;
        QVector<qint32> numbers;
        if (!m_session.takeNumbers(1, &numbers, &error)) {
            m_lastRefusal = error;
            emit notice(error);
            return m_s.currentIndex;
        }
        visitor.id = numbers.first();
    } else {
        visitor.id = newVisitorId(m_s.visitors, index);
    }
    auto *step = new NewVisitorCommand(this, index, visitor);
    step->currentAfter = index;
    push(step);
    return index;
}

bool ConcertDocument::deleteVisitor(int index)
{
    if (!isVisitorIndex(index))
        return false;
    const Visitor &visitor = m_s.visitors.at(index);
    QVector<SeatEdit> freed;
    for (int i = 1; i < m_s.seats.size(); ++i) {
        const Seat &s = m_s.seats.at(i);
        if (visitor.id != 0 && s.visitorId == visitor.id)
            freed.append(SeatEdit{i, s.visitorId, 0, s.price, s.price});
    }
    auto *step = new DeleteVisitorCommand(this, index, visitor, freed);
    // Left at the old number, choosing that number again would change
    // nothing and leave another visitor current unseen.
    step->currentAfter = int(m_s.visitors.size()) - 2;
    return push(step);
}

void ConcertDocument::editField(int field, const QString &text)
{
    if (!isVisitorIndex(m_s.currentIndex))
        return;
    const auto which = VisitorFieldCommand::Field(field);
    const QString old = VisitorFieldCommand::fieldOf(m_s.visitors[m_s.currentIndex], which);
    if (old == text)
        return;
    auto *step = new VisitorFieldCommand(this, m_s.currentIndex, which, old, text, m_editSession);
    step->currentAfter = m_s.currentIndex;
    push(step);
}

void ConcertDocument::setName(const QString &text)
{
    editField(VisitorFieldCommand::Name, text);
}

void ConcertDocument::setPlace(const QString &text)
{
    editField(VisitorFieldCommand::Place, text);
}

void ConcertDocument::setRemark(const QString &text)
{
    editField(VisitorFieldCommand::Remark, text);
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
    auto *step = new VisitorOrderCommand(this, text, order);
    step->currentAfter = isVisitorIndex(follow) ? follow : m_s.currentIndex;
    push(step);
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
    auto *step = new TitleCommand(this, which, old, text, m_editSession);
    step->currentAfter = m_s.currentIndex;
    push(step);
}

void ConcertDocument::putTitle(int line, const QString &text)
{
    (line == 1 ? m_title1 : m_title2) = text;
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

std::shared_ptr<const WholeConcert> ConcertDocument::whole() const
{
    return std::make_shared<WholeConcert>(WholeConcert{m_s, m_files.snapshot()});
}

void ConcertDocument::takeWhole(const WholeConcert &w)
{
    m_s = w.state;
    m_files.takeSnapshot(w.files);
    // A file read without an identity and saved since holds one now: undo
    // and redo never give its concert another (its tickets carry it).
    const QString written = m_files.writtenIdentity();
    if (m_s.concertId.isEmpty() && !written.isEmpty()) {
        m_s.concertId = written;
        m_files.setFileConcertId(written);
    }
    takeMadeIdentity();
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
    const std::shared_ptr<const WholeConcert> before = whole();
    BookingState next = m_s;
    QByteArray fingerprint;
    QString identity;
    QVector<qint32> numbers;
    if (!readDataFile(path, next.visitors, next.seats, error, &fingerprint, &identity, &numbers, &next.doorSales))
        return false; // nothing has changed
    // A file read while the concert is in a database: the file is the
    // concert from now on, and the database stays as it is. The way back is
    // reading the database again, not undo.
    const bool leftShared = isShared();
    closeShared();
    // The file was saved in the seating its seat numbers follow; read in
    // another, every booked seat would carry another number than on the
    // tickets already printed.
    const int seating = seatingOfNumbers(numbers);
    if (seating >= 0 && seating != next.variant) {
        next.variant = seating;
        renumberSeats(next.seats, seating);
    }
    // The new state is made in place and the step swaps it in: the reading
    // is undone by the state before it.
    m_s = std::move(next);
    m_s.currentIndex = int(m_s.visitors.size()) - 1;
    seatsOfCategoryToPrices();
    m_files.remember(path, fingerprint);
    m_files.setFileName(path);
    m_files.setFileConcertId(identity);
    m_s.concertId = identity;
    // The file has none yet: the one its tickets got in this run, if any
    // (then the concert is not saved until the file holds it).
    m_files.setSavedFingerprint(fingerprint::ofBytes(serialized()));
    takeMadeIdentity();
    m_s.admitted.clear();
    mergeJournals();
    pushWhole(QStringLiteral("Datei „%1“ gelesen").arg(QFileInfo(path).fileName()), before);
    if (leftShared)
        m_undo.clear();
    return true;
}

bool ConcertDocument::importVisitors(const QString &path, ImportMode mode, QString *error)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    VisitorList imported = VisitorList(1);
    SeatTable untouched;
    if (!parseDataBytes(bytes, false, imported, untouched, error))
        return false; // nothing has changed
    if (isShared()) {
        // Shared, every number comes from the database and none is given
        // twice: a booking or a printed ticket of an old number never passes
        // to someone read in now.
        QVector<qint32> numbers;
        if (imported.size() > 1 && !m_session.takeNumbers(int(imported.size()) - 1, &numbers, error))
            return false;
        for (int i = 1; i < imported.size(); ++i)
            imported[i].id = numbers.at(i - 1);
    }
    const std::shared_ptr<const WholeConcert> before = whole();
    const QString name = QFileInfo(path).fileName();
    QString text;
    if (mode == AppendVisitors) {
        const int first = int(m_s.visitors.size());
        m_s.visitors.reserve(first + imported.size() - 1);
        for (int i = 1; i < imported.size(); ++i)
            m_s.visitors.append(imported.at(i));
        if (!isShared())
            numberAppendedVisitors(m_s.visitors, first, m_s.seats);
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
    if (!pushWhole(text, before)) {
        if (error)
            *error = m_lastRefusal;
        return false;
    }
    return true;
}

bool ConcertDocument::pushWhole(const QString &text, std::shared_ptr<const WholeConcert> before)
{
    // The concert is already what the step leaves; the step puts it in place
    // again, so that done and redone are the same.
    const std::shared_ptr<const WholeConcert> after = whole();
    return push(new ReplaceConcertCommand(this, text, std::move(before), after));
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
    m_files.setFileName(fileName);
    m_files.setKnownFiles(knownFiles);
    // The identity the file holds; a state without one (restored from bytes
    // read without it) takes the file's, or else a new one.
    m_files.setFileConcertId(QString());
    if (!fileName.isEmpty()) {
        DataFileCounts counts;
        if (peekDataFile(fileName, m_s.seats.size() - 1, &counts))
            m_files.setFileConcertId(counts.concertId);
    }
    if (!ticketcode::isConcertId(m_s.concertId))
        m_s.concertId = m_files.fileConcertId();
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
    const QByteArray known = fileName.isEmpty() ? QByteArray() : m_files.known(fileName);
    m_files.setSavedFingerprint(!known.isEmpty() && known == fingerprint::ofBytes(bytes)
                                        && fingerprint::ofFile(fileName) == known
                                    ? known
                                    : QByteArray());
    m_undo.clear();
    announce(DocumentChange(EverythingChanged));
}

bool ConcertDocument::save(const QString &path, QString *error)
{
    if (isShared()) {
        // The concert stays in the database; the file is a copy of it now.
        QByteArray fingerprint;
        if (!saveDataFile(path, m_s.visitors, m_s.seats, error, &fingerprint, m_s.concertId, m_s.doorSales))
            return false;
        m_files.remember(path, fingerprint);
        return true;
    }
    // A concert saved under another name takes its door's journals along:
    // read from there, whoever is in stays in. Before the data file, so a
    // save that fails leaves nothing half done.
    const QString oldFile = m_files.fileName();
    if (!oldFile.isEmpty() && ConcertFiles::absolute(oldFile) != ConcertFiles::absolute(path)
        && !ConcertDoor::carryJournals(oldFile, path, error))
        return false;
    // A concert saved gets its identity now at the latest; memory keeps it
    // only once the file holds it.
    const bool madeNow = m_s.concertId.isEmpty();
    const QString identity = madeNow ? ticketcode::newConcertId() : m_s.concertId;
    QByteArray fingerprint;
    if (!saveDataFile(path, m_s.visitors, m_s.seats, error, &fingerprint, identity, m_s.doorSales))
        return false;
    m_s.concertId = identity;
    m_files.setSavedFingerprint(fingerprint);
    m_files.setFileConcertId(identity);
    m_files.forgetMadeIdentity(identity);
    m_files.rememberWrittenIdentity(path, identity);
    m_files.remember(path, fingerprint);
    m_files.setFileName(path);
    announce(madeNow ? DocumentChange(FileChanged | IdentityChanged) : DocumentChange(FileChanged));
    return true;
}

bool ConcertDocument::wouldReplaceUnknownFile(const QString &path) const
{
    return m_files.wouldReplaceUnknown(path);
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
    if (isShared())
        return false; // every step is in the database
    return fingerprint::ofBytes(serialized()) != m_files.savedFingerprint();
}

// ------------------------------------------------------------ the evening

void ConcertDocument::ensureConcertId()
{
    if (!m_s.concertId.isEmpty())
        return;
    m_s.concertId = ticketcode::newConcertId();
    if (isShared()) {
        // Every desk prints the same codes: the first identity in the
        // database wins, and one made here at the same time gives way
        // (the database refuses it and this desk takes the other).
        m_session.submitStep();
        m_files.setFileConcertId(m_s.concertId);
        announce(DocumentChange(IdentityChanged));
        return;
    }
    m_files.rememberMadeIdentity(m_s.concertId);
    // Not in the file yet: the concert counts as changed until it is saved.
    announce(DocumentChange(FileChanged | IdentityChanged));
}

void ConcertDocument::takeMadeIdentity()
{
    if (m_s.concertId.isEmpty())
        m_s.concertId = m_files.madeIdentity();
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
    return m_door.setDesk(desk);
}

QString ConcertDocument::journalPath() const
{
    return isShared() ? QString() : m_door.journalPath(m_files.fileName());
}

AdmissionResult ConcertDocument::admit(const QString &codeText)
{
    return m_doorActions.admit(codeText);
}

AdmissionResult ConcertDocument::admitVisitor(int index)
{
    return m_doorActions.admitVisitor(index);
}

AdmissionResult ConcertDocument::takeBack(const QString &codeText)
{
    return m_doorActions.takeBack(codeText);
}

int ConcertDocument::sellableSeatOfCode(const QString &codeText) const
{
    return m_doorActions.sellableSeatOfCode(codeText);
}

AdmissionResult ConcertDocument::sell(const QVector<int> &seats, DoorSale::Payment payment, const QString &name)
{
    return m_doorActions.sell(seats, payment, name);
}

void ConcertDocument::mergeJournals()
{
    m_journalProblems = m_door.merge(m_s, m_files.fileName(), [this](int seat) { return seatName(seat); });
    if (!m_journalProblems.isEmpty())
        emit notice(m_journalProblems.join(QLatin1Char('\n')));
}

QString ConcertDocument::admissionRefusal() const
{
    return ConcertDoor::refusal(isShared(), m_files.fileName(), m_files.fileConcertId(), m_s.concertId);
}

bool ConcertDocument::doorJournal(QString *journal, QString *error) const
{
    const QString refusal = admissionRefusal();
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    // A shared concert's door writes its rows to the database instead.
    *journal = journalPath();
    return true;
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
    return ConcertDoor::nextDoorSaleName(m_s.visitors);
}

// ------------------------------------------------- the shared concert

ConcertRows ConcertDocument::rows() const
{
    return concertrows::fromState(m_s, m_title1, m_title2);
}

bool ConcertDocument::openShared(SharedConcert *shared, const ConcertRows &rows)
{
    m_undo.clear();
    m_files.setFileName(shared->name());
    m_journalProblems.clear();
    m_s.currentIndex = 0;
    m_session.open(shared, rows);
    announce(DocumentChange(EverythingChanged));
    return true;
}

void ConcertDocument::closeShared()
{
    if (!isShared())
        return;
    m_session.close();
    m_undo.clear();
    m_files.setFileName(QString());
    m_files.setSavedFingerprint(QByteArray()); // on its own, the concert is saved nowhere
    announce(DocumentChange(FileChanged));
}

bool ConcertDocument::refreshShared()
{
    return m_session.refresh();
}
