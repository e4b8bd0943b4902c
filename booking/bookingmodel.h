#pragma once

#include "bookingstate.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUndoStack>

#include <functional>

class QCollator;

// Owns the bookings and holds every rule that changes them. Each change is
// announced once through changed(), with what it touched, so every view
// refreshes from one place.
class BookingModel : public QObject
{
    Q_OBJECT
public:
    enum Change {
        SeatsChanged = 0x1,    // visitorId, Preis or number of any seat
        VisitorsChanged = 0x2, // the list, its order or a field of a visitor
        CurrentChanged = 0x4,  // another visitor is current (or the same one anew)
        PricesChanged = 0x8,   // the category prices
        VariantChanged = 0x10, // the seating variant
        EverythingChanged = 0x1f,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    // The modes of the buttons that stay pressed; several may be on at once
    // (free and reserve together move a seat).
    enum SeatMode { ReserveMode = 0x1, FreeMode = 0x2, PriceMode = 0x4 };
    Q_DECLARE_FLAGS(SeatModes, SeatMode)

    // What a click on a seat did, for the view to follow up.
    struct SeatClick
    {
        bool changedBooking = false;
        int selectedVisitor = 0; // a left click on a booked seat: its visitor's index, 0 = none
        bool editPrice = false;  // a right click in price mode opens the seat's price editor
    };

    explicit BookingModel(QObject *parent = nullptr);

    const BookingState &state() const { return m_s; }
    const SeatTable &seats() const { return m_s.seats; }
    const VisitorList &visitors() const { return m_s.visitors; }
    int currentIndex() const { return m_s.currentIndex; }
    const Visitor &currentVisitor() const;
    int visitorCount() const { return int(m_s.visitors.size()) - 1; }
    bool isVisitorIndex(int idx) const { return idx >= 1 && idx < m_s.visitors.size(); }
    double categoryPrice(int category) const; // category 1..3
    int variant() const { return m_s.variant; }

    // --- seats ---
    SeatClick clickSeat(int seat, Qt::MouseButton button, SeatModes modes);
    void setSeatPrice(int seat, double euro);
    // The seats of the category whose price differs from the category's
    // price: set one by one, or read from a file.
    int ownPriceSeats(int category) const;
    // Sets the price of one category (1..3) and of its seats: every one, or
    // only those still at the category's previous price. Other categories
    // keep theirs.
    void setCategoryPrice(int category, double euro, bool alsoOwnPrices);
    void setVariant(int variant);

    // --- visitors ---
    // Makes the visitor at index current; an index outside the list leaves
    // no visitor current. Returns whether the current visitor changed.
    bool setCurrent(int index);
    int newVisitor();
    // Deletes the visitor and frees its seats; the last visitor becomes current.
    bool deleteVisitor(int index);
    void setName(const QString &text);
    void setPlace(const QString &text);
    void setRemark(const QString &text);
    // Orders the visitors by name in the given collation, or by number; the
    // current visitor stays current at its new place.
    void sortByName(const QCollator &collator);
    void sortById();

    // --- the data file ---
    // The whole data file as saving writes it.
    QByteArray serialized() const;
    // Reads a data file or a visitor list; all or nothing. The last visitor
    // becomes current.
    bool read(const QString &path, QString *error);
    // Takes a whole state over (one restored after a crash), without
    // counting it as saved and without a step to undo.
    void replaceAll(const BookingState &state);
    // Saves the data file, keeping the file's previous bytes as "<name>.bak".
    bool save(const QString &path, QString *error);
    // Whether saving to path would replace a file whose bytes are not those
    // this program last read from or wrote to that path (never read in this
    // run, or changed on disk since).
    bool wouldReplaceUnknownFile(const QString &path) const;
    int occupiedSeatCount() const;
    bool hasUnsavedChanges() const;
    void markSaved();

    // --- undo and redo ---
    // Every change above is a step; the stack's texts name them in German
    // ("Platz 37 reserviert").
    QUndoStack *undoStack() { return &m_undo; }
    // Ends the typing step of a name, place or remark field (the field was
    // left), so the next typing there is a step of its own.
    void endEditStep() { ++m_editSession; }
    // Takes the state over when a step is undone or redone.
    void restoreState(const BookingState &state, Changes what);

signals:
    void changed(BookingModel::Changes what);

private:
    friend class BookingModelTestAccess;
    void announce(Changes what);
    // Puts the change from before to the present state on the undo stack and
    // announces it.
    void record(const QString &text, const BookingState &before, Changes what, int kind = -1);
    void editField(QString Visitor::*field, const QString &text, int kind, const QString &stepText);
    void sortVisitors(const QString &text, const std::function<void(VisitorList &, int *)> &sort);
    void showPricesOfSeats();

    BookingState m_s;
    QByteArray m_savedBytes; // the data file as last saved or read
    QHash<QString, QByteArray> m_knownFiles;
    QUndoStack m_undo;
    int m_editSession = 0; // absolute path -> fingerprint of the bytes last read or written
};

Q_DECLARE_OPERATORS_FOR_FLAGS(BookingModel::Changes)
Q_DECLARE_OPERATORS_FOR_FLAGS(BookingModel::SeatModes)
