/*
 * Every change follows one path: the method copies the whole BookingState into before, changes
 * m_s, and passes both to record. record pushes a BookingStep onto the undo stack and emits
 * changed with the parts touched. Undo and redo come back through restoreState. Visitor index 0 is
 * a placeholder meaning no visitor, so real visitors start at 1, and these methods never touch
 * seat 0 either. Saved state is tracked as the serialized bytes last saved or read. m_knownFiles
 * holds a fingerprint per absolute path to notice files changed on disk.
 */
#include "bookingmodel.h"

#include "bookingstep.h"
#include "categoryprices.h"
#include "datafile.h"
#include "fingerprint.h"
#include "price.h"
#include "fileerrors.h"
#include "register.h"
#include "safefile.h"
#include "sorting.h"

#include <QCollator>
#include <QFileInfo>

#include <cmath>

BookingModel::BookingModel(QObject *parent)
    : QObject(parent)
{
    // The same price is passed as new and previous, so with AllSeats every seat of each category
    // starts at its category price.
    placeSeats(m_s.seats, m_s.variant);
    for (int k = 1; k <= 3; ++k)
        categoryprice::apply(m_s.seats, k, categoryPrice(k), categoryPrice(k), categoryprice::AllSeats);
    // The one placeholder at index 0 makes visitorCount 0.
    m_s.visitors = VisitorList(1); // the placeholder
    // Called last, so a fresh model has no unsaved changes.
    markSaved();
}

const Visitor &BookingModel::currentVisitor() const
{
    // A static empty visitor gives callers a valid reference even when no visitor is current.
    static const Visitor none;
    return isVisitorIndex(m_s.currentIndex) ? m_s.visitors.at(m_s.currentIndex) : none;
}

double BookingModel::categoryPrice(int category) const
{
    // Categories outside 1..3 have price 0.
    return category >= 1 && category <= 3 ? m_s.categoryPrices[std::size_t(category - 1)] : 0.0;
}

void BookingModel::announce(Changes what)
{
    emit changed(what);
}

void BookingModel::record(const QString &text, const BookingState &before, Changes what, int kind)
{
    // QUndoStack::push takes ownership of the step and calls its redo() right away.
    m_undo.push(new BookingStep(this, text, before, m_s, what, BookingStep::Kind(kind), m_s.currentIndex,
                                m_editSession));
    announce(what);
}

void BookingModel::restoreState(const BookingState &state, Changes what)
{
    // Compared before m_s is overwritten; a different current visitor adds CurrentChanged so the
    // views follow it.
    const bool otherCurrent = state.currentIndex != m_s.currentIndex;
    m_s = state;
    announce(otherCurrent ? what | CurrentChanged : what);
}

// ------------------------------------------------------------------- seats

BookingModel::SeatClick BookingModel::clickSeat(int seat, Qt::MouseButton button, SeatModes modes)
{
    SeatClick result;
    // Seat 0 and indexes past the table give an empty result.
    if (seat <= 0 || seat >= m_s.seats.size())
        return result;
    const qint32 visitorId = m_s.seats[seat].visitorId;
    if (button == Qt::RightButton) {
        qint32 after = visitorId;
        // Free mode clears first; with reserve mode also on, the seat then goes to the current
        // visitor. Example: seat held by 7, both modes, current visitor's id 12: after is 12, and
        // the text reads "umgebucht".
        if (modes & FreeMode)
            after = 0;
        // Without a current visitor the placeholder's number 0 is given,
        // which leaves the seat free.
        if ((modes & ReserveMode) && after == 0)
            after = m_s.visitors.value(m_s.currentIndex).id;
        result.changedBooking = after != visitorId;
        // Price mode asks for the editor even when the booking did not change.
        result.editPrice = modes & PriceMode;
        if (result.changedBooking) {
            const BookingState before = m_s;
            m_s.seats[seat].visitorId = after;
            const QString text = after == 0 ? QStringLiteral("Platz %1 freigegeben")
                                 : visitorId == 0 ? QStringLiteral("Platz %1 reserviert")
                                               : QStringLiteral("Platz %1 umgebucht");
            record(text.arg(seat), before, SeatsChanged);
        }
    } else if (button == Qt::LeftButton && visitorId > 0) {
        // A left click on a free seat leaves selectedVisitor at 0.
        result.selectedVisitor = visitorIndexById(m_s.visitors, visitorId);
    }
    return result;
}

void BookingModel::setSeatPrice(int seat, double euro)
{
    // Taken through cents first, so the comparison and the stored value use the same rounded
    // price; a price that rounds to the current one adds no step.
    const float rounded = float(price::fromCents(price::toCents(euro)));
    if (seat <= 0 || seat >= m_s.seats.size() || m_s.seats[seat].price == rounded)
        return;
    const BookingState before = m_s;
    m_s.seats[seat].price = rounded;
    record(QStringLiteral("Preis von Platz %1 geändert").arg(seat), before, SeatsChanged);
}

int BookingModel::ownPriceSeats(int category) const
{
    return categoryprice::ownPriceCount(m_s.seats, category, categoryPrice(category));
}

void BookingModel::setCategoryPrice(int category, double euro, bool alsoOwnPrices)
{
    if (category < 1 || category > 3)
        return;
    const BookingState before = m_s;
    const double previous = categoryPrice(category);
    m_s.categoryPrices[std::size_t(category - 1)] = price::fromCents(price::toCents(euro));
    // previous was read before the category price was overwritten, so SeatsAtPrevious still finds
    // the seats at the old price.
    const int changedSeats = categoryprice::apply(m_s.seats, category, euro, previous,
                                                  alsoOwnPrices ? categoryprice::AllSeats
                                                                : categoryprice::SeatsAtPrevious);
    record(QStringLiteral("Preis der Kategorie %1 geändert").arg(category), before,
           changedSeats > 0 ? PricesChanged | SeatsChanged : Changes(PricesChanged));
}

void BookingModel::showPricesOfSeats()
{
    // Each category shows the price most of its seats have; no seat changes.
    for (int k = 1; k <= 3; ++k) {
        // A category without a most common price keeps its own. No step is recorded here.
        if (const std::optional<double> common = categoryprice::mostCommon(m_s.seats, k))
            m_s.categoryPrices[std::size_t(k - 1)] = *common;
    }
}

void BookingModel::setVariant(int variant)
{
    // An out-of-range or unchanged variant is a no-op.
    if (variant < hall::BenchesOnly || variant > hall::AllChairs || variant == m_s.variant)
        return;
    static const char *const names[] = {"Nur Bänke", "Min. Bestuhlung", "Max. Bestuhlung"};
    const BookingState before = m_s;
    m_s.variant = variant;
    renumberSeats(m_s.seats, variant);
    record(QStringLiteral("Bestuhlung „%1“ gewählt").arg(QString::fromUtf8(names[variant])), before,
           VariantChanged | SeatsChanged);
}

// ---------------------------------------------------------------- visitors

bool BookingModel::setCurrent(int index)
{
    // Any index outside the list, including 0, selects the placeholder.
    const int next = isVisitorIndex(index) ? index : 0;
    if (next == m_s.currentIndex)
        return false;
    m_s.currentIndex = next;
    // Choosing a visitor is announced but is not an undo step.
    announce(CurrentChanged);
    return true;
}

int BookingModel::newVisitor()
{
    const BookingState before = m_s;
    const int index = int(m_s.visitors.size());
    Visitor person;
    person.id = newVisitorId(m_s.visitors, index);
    m_s.visitors.append(person);
    m_s.currentIndex = index;
    record(QStringLiteral("Neuer Besucher"), before, VisitorsChanged | CurrentChanged);
    return index;
}

bool BookingModel::deleteVisitor(int index)
{
    if (!isVisitorIndex(index))
        return false;
    const BookingState before = m_s;
    // Taken before removal, since the step's text needs it.
    const QString name = m_s.visitors.at(index).name;
    removeVisitor(m_s.visitors, m_s.seats, index);
    // Left at the old number, choosing that number again would change
    // nothing and leave another visitor current unseen.
    m_s.currentIndex = int(m_s.visitors.size()) - 1;
    record(QStringLiteral("Besucher „%1“ gelöscht").arg(name), before,
           VisitorsChanged | SeatsChanged | CurrentChanged);
    return true;
}

void BookingModel::editField(QString Visitor::*field, const QString &text, int kind, const QString &stepText)
{
    // With no current visitor, or no change, nothing is recorded.
    if (!isVisitorIndex(m_s.currentIndex) || m_s.visitors[m_s.currentIndex].*field == text)
        return;
    const BookingState before = m_s;
    m_s.visitors[m_s.currentIndex].*field = text;
    record(stepText, before, VisitorsChanged, kind);
}

void BookingModel::setName(const QString &text)
{
    editField(&Visitor::name, text, BookingStep::EditName, QStringLiteral("Name geändert"));
}

void BookingModel::setPlace(const QString &text)
{
    editField(&Visitor::place, text, BookingStep::EditPlace, QStringLiteral("Ort geändert"));
}

void BookingModel::setRemark(const QString &text)
{
    editField(&Visitor::remark, text, BookingStep::EditRemark, QStringLiteral("Bemerkung geändert"));
}

namespace {

bool sameOrder(const VisitorList &a, const VisitorList &b)
{
    // The four-iterator std::equal also compares lengths; seats are not compared because sorting
    // only moves visitors.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Visitor &x, const Visitor &y) {
        return x.id == y.id && x.name == y.name && x.place == y.place && x.remark == y.remark;
    });
}

} // namespace

void BookingModel::sortVisitors(const QString &text, const std::function<void(VisitorList &, int *)> &sort)
{
    const BookingState before = m_s;
    int follow = m_s.currentIndex;
    // The sort moves follow to where the current visitor ended up.
    sort(m_s.visitors, &follow);
    if (isVisitorIndex(follow))
        m_s.currentIndex = follow;
    // Restoring before drops the whole attempt, so an unchanged order leaves no step.
    if (sameOrder(before.visitors, m_s.visitors))
        m_s = before; // already in that order: no step
    else
        record(text, before, VisitorsChanged);
}

void BookingModel::sortByName(const QCollator &collator)
{
    sortVisitors(QStringLiteral("Nach Namen sortiert"),
                 [&collator](VisitorList &visitors, int *follow) { sortVisitorsByName(visitors, collator, follow); });
}

void BookingModel::sortById()
{
    sortVisitors(QStringLiteral("Nach Nummer sortiert"),
                 [](VisitorList &visitors, int *follow) { sortVisitorsById(visitors, follow); });
}

// ----------------------------------------------------------- the data file

QByteArray BookingModel::serialized() const
{
    // Only visitors and seats go into the bytes, so hasUnsavedChanges sees changes to those alone.
    return serializeData(m_s.visitors, m_s.seats);
}

bool BookingModel::read(const QString &path, QString *error)
{
    const BookingState before = m_s;
    QByteArray fingerprint;
    if (!readDataFile(path, m_s.visitors, m_s.seats, error, &fingerprint))
        return false; // nothing has changed
    // Keyed by absolute path, so relative and absolute names of one file share an entry.
    m_knownFiles.insert(QFileInfo(path).absoluteFilePath(), fingerprint);
    m_s.currentIndex = int(m_s.visitors.size()) - 1;
    // The category prices are derived from the seats just read.
    showPricesOfSeats();
    // Done before record, so the read file counts as saved even though reading is an undoable
    // step.
    markSaved();
    record(QStringLiteral("Datei „%1“ gelesen").arg(QFileInfo(path).fileName()), before, EverythingChanged);
    return true;
}

void BookingModel::replaceAll(const BookingState &state)
{
    m_s = state;
    // An empty list gets its placeholder back.
    if (m_s.visitors.isEmpty())
        m_s.visitors = VisitorList(1);
    if (!isVisitorIndex(m_s.currentIndex))
        m_s.currentIndex = int(m_s.visitors.size()) - 1;
    // The earlier steps are dropped, so the state before the takeover cannot be restored by undo.
    m_undo.clear();
    announce(EverythingChanged);
}

bool BookingModel::save(const QString &path, QString *error)
{
    // The bytes written are also what later tells whether anything changed,
    // so the list is put into its file form only once.
    const QByteArray bytes = serialized();
    if (!writeFileKeepingBackup(path, bytes, error))
        return false;
    m_savedBytes = bytes;
    m_knownFiles.insert(QFileInfo(path).absoluteFilePath(), fingerprint::ofBytes(bytes));
    return true;
}

bool BookingModel::wouldReplaceUnknownFile(const QString &path) const
{
    const QByteArray onDisk = fingerprint::ofFile(path);
    // A path with no file, or no fingerprint, never counts as unknown. For a path never read or
    // written, value() gives an empty array, so any existing file there counts as unknown.
    return !onDisk.isEmpty() && onDisk != m_knownFiles.value(QFileInfo(path).absoluteFilePath());
}

int BookingModel::occupiedSeatCount() const
{
    int n = 0;
    // Seat 0 is skipped; only visitor ids above 0 count as occupied.
    for (int i = 1; i < m_s.seats.size(); ++i)
        n += m_s.seats[i].visitorId > 0 ? 1 : 0;
    return n;
}

bool BookingModel::hasUnsavedChanges() const
{
    // A plain byte comparison: undoing back to the saved content counts as unchanged again.
    return serialized() != m_savedBytes;
}

void BookingModel::markSaved()
{
    m_savedBytes = serialized();
}
