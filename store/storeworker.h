#pragma once

#include "concertrows.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDriver>
#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>

class QSqlQuery;
class StoreLine;

// The store's connection to PostgreSQL and every statement on it, on a
// thread of its own: whatever the network or the server does, only this
// thread waits. It is told what to do by queued calls from ConcertStore and
// answers every one of them by a signal, in the order asked. Each step is
// one transaction whose rows are checked on the server (a seat has one row
// of booking at most). A lost connection is taken up again by itself.
class StoreWorker : public QObject
{
    Q_OBJECT
public:
    explicit StoreWorker(std::shared_ptr<StoreLine> line, QObject *parent = nullptr);
    ~StoreWorker() override;

    // Connects to the database the name gives (libpq's URI form) and makes
    // the tables in an empty one: answered by opened().
    void open(const QString &name, const QString &password);
    // Runs a statement: answered by pong(), or the connection is found lost.
    void ping();
    // Lets go of a connection the window gave up on, and connects anew:
    // whatever it still did after the window stopped waiting is then read.
    void drop();
    // Whether the database holds a concert: answered by concertChecked().
    void checkConcert();
    // Puts the whole concert in place of what the database holds, in one
    // transaction: answered by copiedIn().
    void copyIn(const ConcertRows &rows);
    // One step, written unless its generation has ended: committed() or
    // refused().
    void write(quint64 ticket, quint64 generation, const RowChange &change);
    // The whole concert: loaded(), or loadFailed() when asked for.
    void load(bool elsewhere);
    // count visitor numbers nobody will give again: numbersTaken() or
    // numbersFailed().
    void takeNumbers(int count);
    // How often the server is looked for while the connection is lost (ms).
    void setWatchInterval(int ms) { m_watch.setInterval(ms); }

signals:
    void opened(bool ok, const QString &error, bool needsPassword);
    void connectionChanged(bool online, const QString &text);
    // A statement came back: the connection lives, however slow.
    void alive();
    void pong();
    void concertChecked(bool ok, bool concert, int bookedSeats, const QString &error);
    void copiedIn(bool ok, const QString &error);
    void committed(quint64 ticket);
    void refused(quint64 ticket, const RowConflict &conflict, const QString &error);
    void loaded(const ConcertRows &rows, bool elsewhere);
    void loadFailed(const QString &error);
    void numbersTaken(const QVector<qint32> &numbers);
    void numbersFailed(const QString &error);

private:
    bool connectNow(QString *error);
    void disconnectNow();
    bool ensureSchema(QString *error);
    bool exec(QSqlQuery &query, QString *error);
    bool run(const QString &sql, QString *error);
    void answered();
    void lost();
    void watch();
    void reconnect();
    void heard(const QString &channel, QSqlDriver::NotificationSource source, const QVariant &payload);
    bool read(ConcertRows *rows, QString *error);
    bool commit(const RowChange &change, RowConflict *conflict, QString *error);
    bool writeChange(QSqlQuery &query, const RowChange &change, RowConflict *conflict, QString *error);
    bool copy(const ConcertRows &rows, QString *error);
    QString connectionText() const;

    std::shared_ptr<StoreLine> m_line;
    QString m_connection; // Qt's name for this store's connection
    QString m_name;
    bool m_local = false;
    bool m_encrypted = false;
    bool m_opened = false;
    bool m_online = false;
    bool m_refreshPending = false;
    bool m_probing = false;
    quint64 m_refusedGeneration = 0; // steps of this generation and before are not written
    QTimer m_watch;
    QElapsedTimer m_lastAlive;
};
