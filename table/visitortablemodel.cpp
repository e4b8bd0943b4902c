/*
 * Serves the visitor table to views through two accessor functions. Row r shows visitor list entry
 * r + 1 and builds its texts lazily in row(). Every visitor's seat text is kept in m_seatTexts by
 * number. Change notices come from outside: visitorsEdited resets single rows, and both
 * seatsChanged overloads work out which numbers' seat texts differ. showSeatTexts maps those
 * numbers to rows through the lazily built m_rowsById/m_idOfRow index, and refreshAll drops every
 * cache inside a model reset.
 */
#include "visitortablemodel.h"

#include <algorithm>

namespace {

// text() returns this by reference for cells outside the table, so it must outlive every call, as
// a function-local static does.
const QString &noText()
{
    static const QString empty;
    return empty;
}

// Sorted and without repeats, so each row is signalled once, top to bottom.
template <typename T>
QList<T> distinct(QList<T> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

VisitorTableModel::VisitorTableModel(VisitorsAccess visitors, SeatsAccess seats, QObject *parent)
    : QAbstractTableModel(parent)
    , m_visitors(std::move(visitors))
    , m_seats(std::move(seats))
{
    // Entry 0 of the list is a placeholder, so a list of n entries gives n - 1 rows, and an empty
    // list gives 0 rather than -1.
    m_rowCount = std::max(0, int(m_visitors().size()) - 1);
    m_seatTexts = seatTextsById(m_seats());
}

int VisitorTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int VisitorTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : VisitorColumnCount;
}

QVariant VisitorTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Numbers line up at the right, as numbers do.
    if (role == Qt::TextAlignmentRole && index.column() == ColNr)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant VisitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < VisitorColumnCount)
        return visitorTableHeaders().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

const QString &VisitorTableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= VisitorColumnCount)
        return noText();
    // The reference points into m_rows, so it holds only until m_rows is resized or cleared.
    return this->row(row).texts[std::size_t(column)];
}

QStringList VisitorTableModel::rowTexts(int row) const
{
    QStringList texts;
    texts.reserve(VisitorColumnCount);
    for (int c = 0; c < VisitorColumnCount; ++c)
        texts.append(text(row, c));
    return texts;
}

void VisitorTableModel::visitColumnTexts(int column, const std::function<void(const QString &)> &visit) const
{
    const VisitorList &visitors = m_visitors();
    // last is capped at the list's final entry, so visitors.at(i) stays in range even if the list
    // changed size without refreshAll.
    const int last = std::min(m_rowCount, int(visitors.size()) - 1);
    switch (column) {
    case ColNr: {
        // idText keeps the last three digits, so numbers alike in those
        // show alike; at most a thousand texts are made.
        std::vector<bool> seen(1000, false);
        for (int i = 1; i <= last; ++i) {
            const qint32 id = visitors.at(i).id;
            // Negative numbers skip the dedup because id % 1000 would be negative, so they are
            // visited every time; 7 and 1007 both show "007" and are handed over once.
            if (id >= 0) {
                if (seen[std::size_t(id % 1000)])
                    continue;
                seen[std::size_t(id % 1000)] = true;
            }
            visit(idText(id));
        }
        break;
    }
    case ColName:
    case ColOrt:
    case ColBem: {
        QString Visitor::*const field = column == ColName ? &Visitor::name
                                        : column == ColOrt ? &Visitor::place
                                                           : &Visitor::remark;
        for (int i = 1; i <= last; ++i)
            visit(visitors.at(i).*field);
        break;
    }
    case ColSeats:
        if (m_seatTexts.isEmpty())
            break;
        // Once a seat change has found the rows of each number, the few
        // seat texts are looked at instead of every visitor.
        if (m_rowCount > 0 && m_idOfRow.size() == m_rowCount) {
            for (auto it = m_seatTexts.cbegin(); it != m_seatTexts.cend(); ++it) {
                if (m_rowsById.contains(it.key()))
                    visit(it.value());
            }
            break;
        }
        // Without the index, each visitor that holds seats yields its text, so a repeated number
        // hands over the same text several times.
        for (int i = 1; i <= last; ++i) {
            const auto it = m_seatTexts.constFind(visitors.at(i).id);
            if (it != m_seatTexts.cend())
                visit(it.value());
        }
        break;
    }
}

const VisitorTableModel::Row &VisitorTableModel::row(int r) const
{
    // The cache is sized lazily: after refreshAll cleared it, the first row asked for resizes it
    // to m_rowCount, with every entry unmade.
    if (m_rows.size() != std::size_t(m_rowCount))
        m_rows.resize(std::size_t(m_rowCount));
    Row &made = m_rows[std::size_t(r)];
    if (!made.made) {
        const VisitorList &visitors = m_visitors();
        if (r + 1 < visitors.size()) {
            const Visitor &p = visitors.at(r + 1);
            made.texts = {idText(p.id), p.name, p.place, p.remark, m_seatTexts.value(p.id)};
        }
        made.made = true;
    }
    return made;
}

const QVector<int> &VisitorTableModel::rowsOfId(qint32 id) const
{
    // The index is rebuilt whenever its size disagrees with m_rowCount, which after refreshAll
    // means at the first seat change; rows past the list's end are filed under number 0.
    if (m_idOfRow.size() != m_rowCount) {
        // One pass over the visitors serves every later seat change.
        const VisitorList &visitors = m_visitors();
        m_idOfRow.resize(m_rowCount);
        m_rowsById.clear();
        for (int r = 0; r < m_rowCount; ++r) {
            const qint32 rowId = r + 1 < visitors.size() ? visitors.at(r + 1).id : 0;
            m_idOfRow[r] = rowId;
            m_rowsById[rowId].append(r);
        }
    }
    static const QVector<int> none;
    const auto it = m_rowsById.constFind(id);
    return it == m_rowsById.cend() ? none : it.value();
}

void VisitorTableModel::visitorsEdited(const QList<int> &visitorIndices)
{
    const VisitorList &visitors = m_visitors();
    for (const int i : distinct(visitorIndices)) {
        const int r = i - 1;
        if (r < 0 || r >= m_rowCount)
            continue;
        // A visitor who got another number takes the seat text of that
        // number, and seat changes find the row under it from now on.
        if (m_idOfRow.size() == m_rowCount && i < visitors.size() && visitors.at(i).id != m_idOfRow[r]) {
            QVector<int> &before = m_rowsById[m_idOfRow[r]];
            before.removeOne(r);
            if (before.isEmpty())
                m_rowsById.remove(m_idOfRow[r]);
            m_idOfRow[r] = visitors.at(i).id;
            QVector<int> &after = m_rowsById[m_idOfRow[r]];
            after.insert(std::lower_bound(after.begin(), after.end(), r), r);
        }
        // Marking the row unmade makes row() rebuild all five texts at the next access, including
        // the seat text of a new number.
        if (std::size_t(r) < m_rows.size())
            m_rows[std::size_t(r)].made = false;
        emit dataChanged(index(r, 0), index(r, VisitorColumnCount - 1));
    }
}

void VisitorTableModel::seatsChanged()
{
    QHash<qint32, QString> fresh = seatTextsById(m_seats());
    QList<qint32> changed;
    // The first loop finds numbers whose text is new or different; the second finds numbers that
    // no longer hold any seat, such as a visitor who lost their only seat.
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        if (m_seatTexts.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = m_seatTexts.cbegin(); it != m_seatTexts.cend(); ++it) {
        if (!fresh.contains(it.key()))
            changed.append(it.key());
    }
    m_seatTexts = std::move(fresh);
    showSeatTexts(changed);
}

void VisitorTableModel::seatsChanged(const QList<qint32> &visitorIds)
{
    const SeatTable &seats = m_seats();
    QList<qint32> changed;
    for (const qint32 id : distinct(visitorIds)) {
        const QString fresh = seatText(seats, id);
        if (fresh == m_seatTexts.value(id))
            continue;
        // An empty text is removed rather than stored, matching seatTextsById, where numbers
        // without a booked seat have no entry.
        if (fresh.isEmpty())
            m_seatTexts.remove(id);
        else
            m_seatTexts.insert(id, fresh);
        changed.append(id);
    }
    showSeatTexts(changed);
}

void VisitorTableModel::showSeatTexts(const QList<qint32> &ids)
{
    QList<int> rows;
    // rowsOfId builds the number index on first use, so m_idOfRow is filled before the loop below
    // reads it. Rows not yet made are skipped there, because they take the fresh text when first
    // built.
    for (const qint32 id : ids)
        rows.append(rowsOfId(id));
    for (const int r : distinct(rows)) {
        if (std::size_t(r) < m_rows.size() && m_rows[std::size_t(r)].made)
            m_rows[std::size_t(r)].texts[ColSeats] = m_seatTexts.value(m_idOfRow[r]);
        emit dataChanged(index(r, ColSeats), index(r, ColSeats));
    }
}

void VisitorTableModel::refreshAll()
{
    beginResetModel();
    m_rowCount = std::max(0, int(m_visitors().size()) - 1);
    m_rows.clear();
    m_rowsById.clear();
    m_idOfRow.clear();
    m_seatTexts = seatTextsById(m_seats());
    endResetModel();
}
