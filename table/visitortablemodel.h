#pragma once

#include "visitortable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVector>

#include <array>
#include <functional>
#include <vector>

// The visitor table as an item model: one row per visitor in list order
// (row 0 is visitor 1), the columns of VisitorColumn, every text as
// visitorTableRows builds it. The visitors and seats are read through the
// accessors given, which must stay valid as long as the model.
//
// The model does not watch the visitors and seats: whoever changes them
// tells it right after, through the functions under "what changed", and it
// signals only what its texts show differently. Row texts are made when
// first asked and kept until a change names them.
class VisitorTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using VisitorsAccess = std::function<const VisitorList &()>;
    using SeatsAccess = std::function<const SeatTable &()>;

    VisitorTableModel(VisitorsAccess visitors, SeatsAccess seats, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell; empty outside the table. The reference stays
    // valid until the next change told to the model.
    const QString &text(int row, int column) const;
    // The five texts of a row in logical column order.
    QStringList rowTexts(int row) const;
    // The visitor a row shows: its index in the visitor list.
    static int visitorIndexOfRow(int row) { return row + 1; }
    // Hands the texts of the column to visit, for measuring them without
    // making the rows: every text at least once, but a text that many rows
    // show (a number's last three digits) maybe only once.
    void visitColumnTexts(int column, const std::function<void(const QString &)> &visit) const;

    // --- what changed ---

    // The texts (number, name, place, remark) of the visitors at these list
    // indices (1 = row 0) changed; the list itself did not.
    void visitorsEdited(const QList<int> &visitorIndices);
    // Seats were booked, freed, moved or renumbered: every visitor's seat
    // text is made anew in one pass over the seats, and the rows whose text
    // differs are signalled.
    void seatsChanged();
    // The same when the numbers of the visitors who held or now hold the
    // changed seats are known: only their seat texts are made anew.
    void seatsChanged(const QList<qint32> &visitorIds);
    // The list itself changed (a visitor added or deleted, the list sorted
    // or read): everything anew, as a reset.
    void refreshAll();

private:
    struct Row
    {
        std::array<QString, VisitorColumnCount> texts;
        bool made = false;
    };

    const Row &row(int r) const;
    // Rows of the visitors with this number (numbers may repeat).
    const QVector<int> &rowsOfId(qint32 id) const;
    // Brings the seat texts of the rows of these numbers in and signals them.
    void showSeatTexts(const QList<qint32> &ids);

    VisitorsAccess m_visitors;
    SeatsAccess m_seats;
    int m_rowCount = 0;
    mutable std::vector<Row> m_rows;       // sized at first use after a reset
    QHash<qint32, QString> m_seatTexts;    // visitor number -> seat text
    mutable QHash<qint32, QVector<int>> m_rowsById; // made at first need
    mutable QVector<qint32> m_idOfRow;     // the numbers m_rowsById was made from
};
