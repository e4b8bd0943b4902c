#pragma once

#include "admissionresult.h"
#include "bookingstate.h"
#include "concertdoor.h"
#include "concertfiles.h"
#include "dooractions.h"
#include "sharedsession.h"
#include "concertrows.h"
#include "documentchange.h"
#include "reseating.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>

class QCollator;
class SharedConcert;
struct AdmissionEvent;
namespace ticketcode {
struct Parsed;
}
class ConcertCommand;
struct WholeConcert;

// The whole concert as the operator works on it: the bookings (seats,
// visitors, the current visitor, category prices, seating), the two title
// lines of the tickets, the file the concert came from and what is known of
// files on disk. Every change goes through here, is a step on the undo stack
// (the steps hold only what changed) and is announced once through changed()
// with what it touched.
class ConcertDocument : public QObject
{
    Q_OBJECT
public:
    using Change = DocumentChange::Part;
    using Changes = DocumentChange::Parts;
    static constexpr Change SeatsChanged = DocumentChange::Seats;
    static constexpr Change VisitorsChanged = DocumentChange::Visitors;
    static constexpr Change VisitorListChanged = DocumentChange::VisitorList;
    static constexpr Change CurrentChanged = DocumentChange::Current;
    static constexpr Change PricesChanged = DocumentChange::Prices;
    static constexpr Change VariantChanged = DocumentChange::Variant;
    static constexpr Change TitlesChanged = DocumentChange::Titles;
    static constexpr Change FileChanged = DocumentChange::File;
    static constexpr Change AdmissionsChanged = DocumentChange::Admissions;
    static constexpr Change IdentityChanged = DocumentChange::Identity;
    static constexpr Change EverythingChanged = DocumentChange::Everything;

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

    // The undo stack's memory budget; beyond it the oldest steps go.
    static constexpr qint64 DefaultUndoBudget = 64 * 1024 * 1024;

    explicit ConcertDocument(QObject *parent = nullptr);
    ~ConcertDocument() override;

    const BookingState &state() const { return m_s; }
    const SeatTable &seats() const { return m_s.seats; }
    const VisitorList &visitors() const { return m_s.visitors; }
    int currentIndex() const { return m_s.currentIndex; }
    const Visitor &currentVisitor() const;
    int visitorCount() const { return int(m_s.visitors.size()) - 1; }
    bool isVisitorIndex(int idx) const { return idx >= 1 && idx < m_s.visitors.size(); }
    double categoryPrice(int category) const; // category 1..3
    int variant() const { return m_s.variant; }
    // A seat as the operator sees it: "Reihe 7 Platz 3" (or the seat's index
    // where the seating does not offer it).
    QString seatName(int seat) const;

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
    // Switches the seating; booked seats it does not offer stay booked
    // without a number ("Trotzdem umschalten").
    void setVariant(int variant);
    // The question before switching to variant, empty when every booked
    // seat keeps its number there (reseatQuestion).
    QString reseatQuestion(int variant) const;
    // Where the bookings the variant does not offer could go ("Umsetzen").
    reseat::Proposal proposeReseating(int variant) const;
    // Switches to the proposal's seating and moves its placed bookings, as
    // one step; undoing it gives back the seating and the bookings. False,
    // nothing changed and *error saying why, when the proposal does not fit
    // the concert as it is (reseat::check, or another seating than the
    // proposal was made from).
    bool setVariantWithMoves(const reseat::Proposal &proposal, QString *error = nullptr);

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

    // --- the titles of the tickets ---
    QString title1() const { return m_title1; }
    QString title2() const { return m_title2; }
    void setTitle1(const QString &text);
    void setTitle2(const QString &text);
    // The titles a new concert starts with (kept from the last run): no step.
    void initTitles(const QString &title1, const QString &title2);

    // --- files ---
    // The file the concert came from: read or saved last; empty for a
    // concert that has not been in a file yet.
    QString fileName() const { return m_files.fileName(); }
    // The whole data file as saving writes it.
    QByteArray serialized() const;
    // Reads a data file or a visitor list; all or nothing. The last visitor
    // becomes current. Reading is a step: undoing it gives back the bookings,
    // the concert's file and what was known of files before it. A visitor
    // list (any name but .csv) replaces the visitors and leaves the seats
    // booked under their numbers: use importVisitors for a list instead.
    bool read(const QString &path, QString *error);

    // How a visitor list read in meets the visitors already there.
    enum ImportMode {
        AppendVisitors, // "Anhängen": after them, with numbers nobody holds; every booking stays
        ReplaceVisitors // "Ersetzen": instead of them; every booked seat is freed
    };
    // Reads the file as a visitor list "Name;Ort;Bemerkung;Karten", whatever
    // its name; all or nothing, one step. The last visitor becomes current;
    // the concert keeps its own file.
    bool importVisitors(const QString &path, ImportMode mode, QString *error);
    // The seats "Ersetzen" would free, for the question before it.
    int seatsFreedByReplacing() const { return occupiedSeatCount(); }
    // Saves the data file, keeping the file's previous bytes as "<name>.bak";
    // the concert's file is then path.
    bool save(const QString &path, QString *error);
    // Whether saving to path would replace a file whose bytes are not those
    // this program last read from or wrote to that path (never read in this
    // run, or changed on disk since).
    bool wouldReplaceUnknownFile(const QString &path) const;
    int occupiedSeatCount() const;
    bool hasUnsavedChanges() const;

    // What a run keeps in its recovery file beyond the bookings: the
    // fingerprints of the files it knows (absolute path -> fingerprint).
    QHash<QString, QByteArray> knownFiles() const { return m_files.knownFiles(); }
    // Takes over a whole concert restored after a crash: no step to undo,
    // and not counted as saved unless its bytes are the saved file's. A
    // current index outside the list makes the last visitor current.
    void restore(const BookingState &state, const QString &title1, const QString &title2, const QString &fileName,
                 const QHash<QString, QByteArray> &knownFiles);

    // --- the evening: tickets' codes and admission at the door ---
    // The concert's identity, kept in the data file. A new concert, or one
    // read from a file without it, gets one made at random when its tickets
    // are printed (ensureConcertId) or when it is saved; until then it has
    // none and its tickets no code.
    QString concertId() const { return m_s.concertId; }
    // Makes the identity if there is none: before tickets are printed. It
    // is no step; the concert then counts as changed until it is saved, and
    // reading the same file again in this run gives it back.
    void ensureConcertId();
    // The code on ticket nr (as ticketLayout counts: a visitor's index, or
    // minus a seat's index); empty for a visitor without a number and for a
    // concert without an identity.
    QString ticketCode(int nr) const;
    // Admits what a code read at the door names: all seats of the visitor
    // with the ticket's number, or the sold seat. Each admission is a step,
    // written to the journal (and onto the disk) before it counts; when the
    // journal cannot be written nothing is admitted (outcome Refused).
    AdmissionResult admit(const QString &codeText);
    // Admits the visitor at index, chosen by name (the ticket left at home).
    AdmissionResult admitVisitor(int index);
    // Takes back the admission of what the code names (a step as well).
    AdmissionResult takeBack(const QString &codeText);
    // When the seat was admitted; invalid when it is not.
    QDateTime admittedAt(int seat) const;
    int admittedSeatCount() const;
    // Visitors holding a seat not admitted yet.
    int expectedVisitorCount() const;
    // "Eingelassen 87 von 120 Plätzen".
    QString admissionFiguresText() const;
    // The desk's name, part of its journal's name ("tuer2"); empty for the
    // main desk. False for a name that cannot be part of a file name.
    bool setDesk(const QString &desk);
    QString desk() const { return m_door.desk(); }
    // This desk's journal beside the concert's file; empty without a file.
    QString journalPath() const;
    // What the last reading found wrong in the journals (skipped lines,
    // unreadable journals); also said through notice().
    QStringList journalProblems() const { return m_journalProblems; }
    // --- the evening: sales at the door ---
    // Whether the seat can be sold at the door: offered in the seating and free.
    bool isSellable(int seat) const;
    // The free seat a remainder ticket's code names, for a sale; 0 when the
    // code names none (admit tells why).
    int sellableSeatOfCode(const QString &codeText) const;
    // What the seats cost at the door: the sum of their prices, 0 for "Frei".
    double salePrice(const QVector<int> &seats, DoorSale::Payment payment) const;
    // The name the next sale's visitor gets: "Abendkasse 3".
    QString nextDoorSaleName() const;
    // Sells the seats at the door: a new visitor named name (empty: the next
    // "Abendkasse <n>") gets them, they are admitted, and the sale with its
    // payment and price is in the journal before it counts. One step; undo
    // takes the sale back and writes that to the journal too. Refused
    // (nothing changes) when a seat is taken or not offered, or when the
    // journal cannot be written. A seat named twice counts once.
    AdmissionResult sell(const QVector<int> &seats, DoorSale::Payment payment, const QString &name = QString());
    const DoorSaleList &doorSales() const { return m_s.doorSales; }

    // The clock admissions are stamped with (tests set their own).
    void setClock(std::function<QDateTime()> clock) { m_door.setClock(std::move(clock)); }

    // --- a concert shared by several desks (a database) ---
    // Takes the concert from shared, which holds rows now and from now on is
    // where it lives: every step is handed over at once and counts once it
    // is confirmed; what it refuses (another desk was quicker, no
    // connection, no answer in time) is taken back and said through
    // notice(). The steps before can no longer be undone. The name of the
    // shared concert is the concert's file name.
    bool openShared(SharedConcert *shared, const ConcertRows &rows);
    bool isShared() const { return m_session.isOpen(); }
    // Steps handed to the shared concert and not yet confirmed.
    bool hasPendingSteps() const { return m_session.hasPendingSteps(); }
    // The concert stays as it is shown, on its own again; no step to undo.
    void closeShared();
    // Asks the shared concert for what it holds now; its answer is taken
    // over as another desk's change: no step, and the visitor worked on stays
    // current. False when the concert is not shared.
    bool refreshShared();
    // What the last step refused by the shared concert was refused for.
    QString lastRefusal() const { return m_lastRefusal; }
    // The concert as the shared one keeps it.
    ConcertRows rows() const;

    // --- undo and redo ---
    // Every change above is a step; the stack's texts name them in German
    // ("Reihe 3 Platz 7 reserviert").
    QUndoStack *undoStack() { return &m_undo; }
    // Undoes (redoes) the next step. A step that cannot be taken back or
    // done again (its journal line cannot be written) changes nothing and
    // leaves the stack where it was: false, and notice() said why.
    bool undo();
    bool redo();
    // Ends the typing step of a name, place, remark or title field (the field
    // was left), so the next typing there is a step of its own.
    void endEditStep() { ++m_editSession; }
    // The memory the steps on the stack hold, as they count it.
    qint64 undoBytes() const { return m_undoBytes; }
    void setUndoBudget(qint64 bytes) { m_undoBudget = bytes; }

signals:
    void changed(const DocumentChange &change);
    // Said once when the oldest steps had to go.
    void notice(const QString &text);

private:
    friend class ConcertCommand;
    friend class DoorActions;
    friend class SharedSession;
    friend class ReplaceConcertCommand;
    friend class TitleCommand;
    friend class VisitorFieldCommand;

    void announce(const DocumentChange &change);
    // Writes ahead, does the step and puts it on the stack, once a shared
    // concert took it; false and nothing changed when it did not.
    bool push(ConcertCommand *command);
    // Called by a command undone or redone on the stack.
    void stepApplied(const ConcertCommand &command, bool forward);
    void stepFailed(const QString &error);
    bool isRebuildingUndo() const { return m_rebuilding; }
    void putTitle(int line, const QString &text);
    void takeWhole(const WholeConcert &whole);
    // The journal the door writes to now (empty for a shared concert), or
    // false and *error saying why the door cannot work.
    bool doorJournal(QString *journal, QString *error) const;

    // Keeps the oldest count steps, done, and lets the others go; the
    // concert is not touched.
    void keepOldestSteps(int count);
    // Builds the stack anew from copies of the steps from first on.
    void rebuildUndo(int first, int count, int index);
    bool stepOnce(bool forward);
    void trimUndo();
    void editField(int field, const QString &text);
    void editTitle(int which, const QString &text);
    void sortVisitors(const QString &text, const std::function<void(VisitorList &, int *)> &sort);
    void seatsOfCategoryToPrices();
    bool pushWhole(const QString &text, std::shared_ptr<const WholeConcert> before);
    std::shared_ptr<const WholeConcert> whole() const;
    void mergeJournals();
    void takeMadeIdentity();
    QString admissionRefusal() const;

    BookingState m_s;
    QString m_title1, m_title2;
    ConcertFiles m_files;
    ConcertDoor m_door;
    DoorActions m_doorActions{*this};
    QStringList m_journalProblems;
    qint64 m_undoBytes = 0;
    qint64 m_undoBudget = DefaultUndoBudget;
    bool m_rebuilding = false;
    bool m_applyFailed = false; // the last step applied could not be
    bool m_trimReported = false;
    int m_editSession = 0;
    SharedSession m_session{*this};
    QString m_lastRefusal;
    QUndoStack m_undo; // last: its steps go before what they count into
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ConcertDocument::SeatModes)
