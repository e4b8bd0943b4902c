#pragma once

#include "sharedconcert.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <memory>

class StoreLine;
class StoreWorker;

// A concert in a PostgreSQL database that several desks share, as the
// window's thread sees it. Every statement runs on a thread of the store's
// own (StoreWorker); this side only hands work over and passes the answers
// on, so the window never waits for the network or the server. Silence is
// noticed here: no answer for a few seconds means offline, and a step not
// confirmed in time is refused and its connection cut, so that it cannot
// count later unseen. A lost connection is taken up again by itself; the
// concert is then read anew and announced as changed elsewhere.
class ConcertStore : public SharedConcert
{
    Q_OBJECT
public:
    // What "Daten lesen" says of a database without a concert.
    static QString emptyDatabaseText();
    // What a desk without its database says, and refuses every change with.
    static QString offlineText();
    // A step not confirmed in time; nothing of it counts.
    static QString noAnswerText();
    // How long the store may be silent before the desk is offline, and how
    // long a step may wait for its answer (ms).
    static constexpr int SilenceLimit = 3000;
    static constexpr int AnswerLimit = 5000;

    explicit ConcertStore(QObject *parent = nullptr);
    ~ConcertStore() override;

    // Connects to the database the name gives (libpq's URI form) and makes
    // the tables in an empty one; answered by opened(). The password, when
    // the server asks for one that libpq does not find (~/.pgpass, the
    // service file), is kept in memory only.
    void open(const QString &name, const QString &password = QString());
    // The last open failed for want of a password.
    bool needsPassword() const { return m_needsPassword; }
    bool isOpen() const { return m_opened; }
    bool isOnline() const { return m_online; }
    // Whether the connection is encrypted, local, or neither: for the window.
    QString connectionText() const { return m_connectionText; }

    // Whether the database holds a concert, and how many of its seats are
    // booked: before a concert is copied in. Answered by concertChecked().
    void checkConcert();
    // Puts the whole concert in place of what the database holds, in one
    // transaction; the other desks follow. Answered by copiedIn().
    void copyIn(const ConcertRows &rows);

    QString name() const override { return m_name; }
    quint64 submit(const RowChange &change) override;
    void requestLoad() override;
    bool takeNumbers(int count, QVector<qint32> *numbers, QString *error) override;

    // How often the store looks for a lost server (ms).
    void setWatchInterval(int ms);

signals:
    void opened(bool ok, const QString &error);
    // The connection came or went; text as connectionText().
    void connectionChanged(bool online, const QString &text);
    void concertChecked(bool ok, bool concert, int bookedSeats, const QString &error);
    void copiedIn(bool ok, const QString &error);

private:
    struct Step
    {
        quint64 ticket = 0;
        qint64 handedOver = 0; // on m_clock
        bool offline = false;  // refused here, never handed to the worker
    };

    void ask();
    void heard(bool answer);
    void setOnline(bool online, const QString &text);
    void look();
    void giveUp(const QString &error);
    void onCommitted(quint64 ticket);
    void onRefused(quint64 ticket, const RowConflict &conflict, const QString &error);
    void refuseAll(const RowConflict &conflict, const QString &error);
    void settle();
    void fillNumbers(int count);
    int numbersOnTheirWay() const;

    std::shared_ptr<StoreLine> m_line;
    QThread *m_thread = nullptr; // may outlive this, while a connect ends
    StoreWorker *m_worker = nullptr;
    QString m_name;
    QString m_connectionText;
    bool m_opened = false;
    bool m_online = false;
    bool m_needsPassword = false;

    QElapsedTimer m_clock;
    QTimer m_look; // looks for silence
    int m_outstanding = 0;        // questions the worker has not answered yet
    qint64 m_outstandingSince = 0; // when the oldest of them was asked
    qint64 m_lastHeard = 0;
    quint64 m_lastTicket = 0;
    QList<Step> m_steps; // handed over, not yet answered, in order

    QVector<qint32> m_numbers;   // taken beforehand, given by takeNumbers
    QList<int> m_numbersAsked;   // how many each request on its way asked for
};
