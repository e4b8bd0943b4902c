#pragma once

#include "sharedconcert.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QTimer>

class ConcertDocument;
class QSqlQuery;

// A concert in a PostgreSQL database that several desks share. Each change
// is one transaction whose rows are checked on the server (a seat has one
// row of booking at most); each is announced to the other desks, whose
// documents this store keeps current. A lost connection locks booking until
// the store has connected again by itself.
class ConcertStore : public QObject, public SharedConcert
{
    Q_OBJECT
public:
    // What "Daten lesen" says of a database without a concert.
    static QString emptyDatabaseText();
    // What a desk without its database says, and refuses every change with.
    static QString offlineText();

    explicit ConcertStore(QObject *parent = nullptr);
    ~ConcertStore() override;

    // Connects to the database the name gives (libpq's URI form) and makes
    // the tables in an empty one. The password, when the server asks for
    // one that libpq does not find (~/.pgpass, the service file), is kept in
    // memory only.
    bool open(const QString &name, QString *error, const QString &password = QString());
    // The last open failed for want of a password.
    bool needsPassword() const { return m_needsPassword; }
    void close();
    bool isOpen() const { return m_opened; }
    bool isOnline() const { return m_online; }
    // Whether the connection is encrypted, local, or neither: for the window.
    QString connectionText() const;

    // Whether the database holds a concert, and how many of its seats are
    // booked: before a concert is copied in.
    bool holdsConcert(bool *concert, int *bookedSeats, QString *error);
    // Puts the whole concert in place of what the database holds, in one
    // transaction; the other desks follow.
    bool copyIn(const ConcertRows &rows, QString *error);

    // Keeps the document current: another desk's change reaches it within
    // a second, and so does a reconnection.
    void follow(ConcertDocument *document);

    QString name() const override { return m_name; }
    bool load(ConcertRows *rows, QString *error) override;
    bool commit(const RowChange &change, RowConflict *conflict, QString *error) override;
    bool takeNumber(qint32 *number, QString *error) override;

    // How often the store looks after its connection (ms).
    void setWatchInterval(int ms) { m_watch.setInterval(ms); }

signals:
    // The connection came or went; text as connectionText().
    void connectionChanged(bool online, const QString &text);
    // Another desk changed the concert (or the connection came back).
    void changedElsewhere();

private:
    bool connectNow(QString *error);
    bool ensureSchema(QString *error);
    bool exec(QSqlQuery &query, QString *error);
    bool run(const QString &sql, QString *error);
    void lost();
    void watch();
    void reconnect();
    void heard(const QString &channel, QSqlDriver::NotificationSource source, const QVariant &payload);
    bool writeChange(QSqlQuery &query, const RowChange &change, RowConflict *conflict, QString *error);

    QString m_connection; // Qt's name for this store's connection
    QString m_name;
    bool m_local = false;
    bool m_encrypted = false;
    bool m_opened = false;
    bool m_online = false;
    bool m_needsPassword = false;
    bool m_refreshPending = false;
    bool m_probing = false;
    QTimer m_watch;
    ConcertDocument *m_document = nullptr;
};
