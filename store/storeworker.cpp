#include "storeworker.h"

#include "concertstore.h"
#include "databasename.h"
#include "doorsale.h"
#include "price.h"
#include "storeline.h"
#include "storesql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <libpq-fe.h>

#include <atomic>

// Outside any namespace, as Qt's resource macro asks.
static void initResources()
{
    Q_INIT_RESOURCE(store);
}

using namespace storesql;

StoreWorker::StoreWorker(std::shared_ptr<StoreLine> line, QObject *parent)
    : QObject(parent)
    , m_line(std::move(line))
    , m_connection(QStringLiteral("concert-store-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)))
{
    initResources();
    m_watch.setInterval(500);
    m_watch.setParent(this); // moves to the store's thread along with it
    connect(&m_watch, &QTimer::timeout, this, &StoreWorker::watch);
    m_lastAlive.start();
}

StoreWorker::~StoreWorker()
{
    m_opened = false;
    disconnectNow();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

void StoreWorker::open(const QString &name, const QString &password)
{
    QString error;
    m_name = name.trimmed();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        emit opened(false, QStringLiteral("Qt kann keine PostgreSQL-Datenbank öffnen (Paket libqt6sql6-psql fehlt)"),
                    false);
        return;
    }
    // Asked again (another password): the connection before goes.
    if (QSqlDatabase::contains(m_connection)) {
        disconnectNow();
        QSqlDatabase::removeDatabase(m_connection);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    if (!databasename::configure(db, name, &m_local, &error)) {
        emit opened(false, error, false);
        return;
    }
    db.setPassword(password);
    if (!connectNow(&error)) {
        const QString text = error.toLower();
        emit opened(false, error, text.contains(QLatin1String("password")) || text.contains(QLatin1String("passwort")));
        return;
    }
    if (!ensureSchema(&error)) {
        disconnectNow();
        emit opened(false, error, false);
        return;
    }
    m_opened = true;
    m_online = true;
    emit connectionChanged(true, connectionText());
    emit opened(true, QString(), false);
}

bool StoreWorker::connectNow(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    disconnectNow();
    if (!db.open()) {
        *error = QStringLiteral("Keine Verbindung zur Datenbank: %1").arg(errorText(db.lastError()));
        return false;
    }
    // From now on the window's thread can cut the connection should it hang.
    const QVariant handle = db.driver()->handle();
    // Qt names the handle by libpq's struct, not by its typedef.
    if (handle.isValid()
        && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)) {
        PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
        if (conn)
            m_line->attach(PQsocket(conn));
    }
    QSqlQuery q(db);
    m_encrypted = q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && q.next()
        && q.value(0).toBool();
    // The server has no address over a Unix socket: whatever the name said,
    // this is what the connection is.
    m_local = q.exec(QStringLiteral("SELECT inet_server_addr() IS NULL")) && q.next() && q.value(0).toBool();
    q.finish();
    // A lock held elsewhere or a slow statement ends a step, refused, before
    // the window takes the silence for a lost connection; a desk that
    // vanishes in the middle of a step gives its locks back soon.
    if (!q.exec(QStringLiteral("SET statement_timeout = 2500")) || !q.exec(QStringLiteral("SET lock_timeout = 2000"))
        || !q.exec(QStringLiteral("SET idle_in_transaction_session_timeout = 10000"))) {
        *error = QStringLiteral("Keine Verbindung zur Datenbank: %1").arg(q.lastError().text());
        disconnectNow();
        return false;
    }
    QSqlDriver *driver = db.driver();
    connect(driver, &QSqlDriver::notification, this, &StoreWorker::heard, Qt::UniqueConnection);
    if (!driver->subscribeToNotification(Channel)) {
        *error = QStringLiteral("Die Datenbank meldet keine Änderungen: %1").arg(driver->lastError().text());
        disconnectNow();
        return false;
    }
    return true;
}

void StoreWorker::disconnectNow()
{
    // The socket is no longer to be cut before it is closed: its number
    // may be another file's the moment after.
    m_line->detach();
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::database(m_connection, false).close();
}

QString StoreWorker::connectionText() const
{
    if (!m_online)
        return ConcertStore::offlineText();
    if (m_encrypted)
        return QStringLiteral("Datenbank verbunden (verschlüsselt)");
    if (m_local)
        return QStringLiteral("Datenbank verbunden (auf diesem Rechner)");
    return QStringLiteral("Datenbank verbunden – UNVERSCHLÜSSELT");
}

bool StoreWorker::exec(QSqlQuery &query, QString *error)
{
    if (query.exec()) {
        answered();
        return true;
    }
    *error = errorText(query.lastError());
    return false;
}

bool StoreWorker::run(const QString &sql, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(sql)) {
        answered();
        return true;
    }
    *error = errorText(q.lastError());
    return false;
}

void StoreWorker::answered()
{
    // Often enough for the window to tell slow from silent, seldom enough
    // not to flood it.
    if (m_lastAlive.elapsed() < 250)
        return;
    m_lastAlive.restart();
    emit alive();
}

void StoreWorker::heard(const QString &channel, QSqlDriver::NotificationSource source, const QVariant &)
{
    // This desk's own changes are known there already.
    if (source != QSqlDriver::OtherSource || channel != Channel || m_refreshPending)
        return;
    // A burst of changes elsewhere is read once.
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        load(true);
    });
}

void StoreWorker::lost()
{
    if (!m_online)
        return;
    m_online = false;
    disconnectNow();
    emit connectionChanged(false, ConcertStore::offlineText());
    m_watch.start();
}

void StoreWorker::watch()
{
    if (!m_opened || m_online) {
        m_watch.stop();
        return;
    }
    // Whether the server is there is asked beside this thread: over a lost
    // network the question takes seconds, and the window's questions are
    // answered meanwhile (refused, for want of the connection).
    if (m_probing)
        return;
    m_probing = true;
    auto reachable = std::make_shared<std::atomic_bool>(false);
    QThread *probe = QThread::create([uri = m_name.toUtf8(), reachable] {
        const char *keys[] = {"dbname", "connect_timeout", nullptr};
        const char *values[] = {uri.constData(), "5", nullptr};
        reachable->store(PQpingParams(keys, values, 1) == PQPING_OK);
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    connect(probe, &QThread::finished, this, [this, reachable] {
        m_probing = false;
        if (reachable->load() && m_opened && !m_online)
            reconnect();
    });
    probe->start();
}

void StoreWorker::reconnect()
{
    QString error;
    if (!connectNow(&error))
        return;
    m_online = true;
    m_watch.stop();
    emit connectionChanged(true, connectionText());
    // What the others did meanwhile, and whether a step the window gave up
    // on went in after all.
    load(true);
}

void StoreWorker::ping()
{
    if (m_online) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (q.exec(QStringLiteral("SELECT 1")))
            answered();
        else
            lost();
    }
    emit pong();
}

void StoreWorker::drop()
{
    lost();
}

void StoreWorker::checkConcert()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!m_online || !q.exec(QStringLiteral("SELECT (SELECT count(*) FROM concert), (SELECT count(*) FROM booking)"))
        || !q.next()) {
        QString error = m_online ? errorText(q.lastError()) : ConcertStore::offlineText();
        if (m_online && !serverAnswered(q.lastError())) {
            lost();
            error = ConcertStore::offlineText();
        }
        emit concertChecked(false, false, 0, error);
        return;
    }
    emit concertChecked(true, q.value(0).toLongLong() > 0, q.value(1).toInt(), QString());
}

void StoreWorker::copyIn(const ConcertRows &rows)
{
    QString error;
    const bool ok = copy(rows, &error);
    emit copiedIn(ok, ok ? QString() : error);
}

void StoreWorker::write(quint64 ticket, quint64 generation, const RowChange &change)
{
    // Handed over before a refusal: it was built on what was refused.
    if (generation <= m_refusedGeneration || generation < m_line->generation()) {
        emit refused(ticket, RowConflict(), QStringLiteral("Ein früherer Schritt wurde abgelehnt; nichts geändert"));
        return;
    }
    RowConflict conflict;
    QString error;
    if (commit(change, &conflict, &error)) {
        emit committed(ticket);
        return;
    }
    m_refusedGeneration = generation;
    emit refused(ticket, conflict, error);
    // Another desk was quicker: this desk is shown what it did.
    if (conflict.table != RowConflict::None && m_online)
        load(true);
}

void StoreWorker::load(bool elsewhere)
{
    ConcertRows rows;
    QString error;
    if (read(&rows, &error))
        emit loaded(rows, elsewhere);
    else if (!elsewhere)
        emit loadFailed(error);
}

void StoreWorker::takeNumbers(int count)
{
    if (!m_online) {
        emit numbersFailed(ConcertStore::offlineText());
        return;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE concert SET last_number = GREATEST(last_number, "
                             "(SELECT COALESCE(max(number), 0) FROM visitor)) + ? WHERE id = 1 RETURNING last_number"));
    q.addBindValue(count);
    if (!q.exec() || !q.next()) {
        const QSqlError e = q.lastError();
        QString error;
        if (!serverAnswered(e) && e.isValid()) {
            lost();
            error = ConcertStore::offlineText();
        } else {
            error = !e.isValid()                                  ? ConcertStore::emptyDatabaseText()
                : e.nativeErrorCode() == QLatin1String("22003") ? QStringLiteral("Keine Besuchernummer mehr frei")
                                                                 : errorText(e);
        }
        emit numbersFailed(error);
        return;
    }
    answered();
    const qint32 last = q.value(0).toInt();
    QVector<qint32> numbers;
    for (qint32 n = last - count + 1; n <= last; ++n)
        numbers.append(n);
    emit numbersTaken(numbers);
}

bool StoreWorker::ensureSchema(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString sqlError;
    // Two desks opening an empty database at once make the tables once.
    if (!run(QStringLiteral("BEGIN"), &sqlError) || !run(QStringLiteral("SELECT pg_advisory_xact_lock(80180)"), &sqlError)) {
        *error = QStringLiteral("Die Datenbank antwortet nicht: %1").arg(sqlError);
        run(QStringLiteral("ROLLBACK"), &sqlError);
        return false;
    }
    const auto fail = [&](const QString &text) {
        *error = text;
        QString ignored;
        run(QStringLiteral("ROLLBACK"), &ignored);
        return false;
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL, "
                               "(SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema())"))
        || !q.next())
        return fail(QStringLiteral("Die Datenbank antwortet nicht: %1").arg(q.lastError().text()));
    const bool hasSchema = q.value(0).toBool();
    const qint64 tables = q.value(1).toLongLong();
    q.finish();
    // Tables in a session's own schema would go with the connection.
    if (!q.exec(QStringLiteral("SELECT current_schema() IS NULL OR current_schema() LIKE 'pg\\_temp%'")) || !q.next()
        || q.value(0).toBool())
        return fail(QStringLiteral("Die Datenbank hat kein Schema für die Tabellen des Konzerts (search_path)"));
    q.finish();
    if (!hasSchema) {
        if (tables > 0)
            return fail(QStringLiteral("Die Datenbank enthält fremde Tabellen; bitte eine leere Datenbank für das Konzert "
                                       "nehmen"));
        QFile script(QStringLiteral(":/store/schema/1.sql"));
        if (!script.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Das Programm ist unvollständig: die Tabellen der Datenbank fehlen"));
        if (!run(QString::fromUtf8(script.readAll()), &sqlError))
            return fail(QStringLiteral("Die Tabellen konnten nicht angelegt werden: %1").arg(sqlError));
    }
    if (!q.exec(QStringLiteral("SELECT max(version) FROM schema_version")) || !q.next())
        return fail(QStringLiteral("Die Datenbank antwortet nicht: %1").arg(q.lastError().text()));
    const int version = q.value(0).toInt();
    q.finish();
    if (version > SchemaVersion)
        return fail(QStringLiteral("Die Datenbank wurde von einer neueren Version des Programms angelegt"));
    if (!run(QStringLiteral("COMMIT"), &sqlError))
        return fail(QStringLiteral("Die Tabellen konnten nicht angelegt werden: %1").arg(sqlError));
    return true;
}
