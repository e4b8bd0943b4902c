#include "storeworker.h"

#include "concertstore.h"
#include "databasename.h"
#include "doorsale.h"
#include "price.h"
#include "storeline.h"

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

namespace {

constexpr int SchemaVersion = 1;
const QString Channel = QStringLiteral("platzverwaltung");

// Qt sends a null QString as NULL; the program's empty texts are texts.
QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QVariant cents(double euro)
{
    return QVariant(qint64(price::toCents(euro)));
}

// Server errors that say a row was not as this desk thought: another desk
// was quicker (a key taken, a row a key refers to gone).
bool isConflict(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    return state == QLatin1String("23505") || state == QLatin1String("23503") || state == QLatin1String("40001")
        || state == QLatin1String("40P01");
}

// What the server said, or Qt's text where it said nothing.
QString errorText(const QSqlError &e)
{
    const QString server = e.databaseText().trimmed();
    return server.isEmpty() ? e.text().trimmed() : server;
}

// An UPDATE of the columns a step changed, each checked to hold its old
// value still (unless told not to): "a = ?, b = ?" and "a = ? AND b = ?".
struct CheckedColumns
{
    QStringList sets, checks;
    QVariantList setValues, checkValues;

    void add(const char *name, const QVariant &before, const QVariant &after, bool checked = true)
    {
        if (before == after)
            return;
        sets.append(QStringLiteral("%1 = ?").arg(QLatin1String(name)));
        setValues.append(after);
        if (checked) {
            checks.append(QStringLiteral("%1 = ?").arg(QLatin1String(name)));
            checkValues.append(before);
        }
    }
    bool isEmpty() const { return sets.isEmpty(); }
    // "UPDATE <table> SET … WHERE <key> AND …", the key's values between.
    QString statement(const QString &table, const QString &key) const
    {
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
            .arg(table, sets.join(QStringLiteral(", ")), key,
                 checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
    }
    void bind(QSqlQuery &q, const QVariantList &keyValues) const
    {
        for (const QVariant &v : setValues)
            q.addBindValue(v);
        for (const QVariant &v : keyValues)
            q.addBindValue(v);
        for (const QVariant &v : checkValues)
            q.addBindValue(v);
    }
};

// A statement that answered at all: the server is there, whatever it said.
bool serverAnswered(const QSqlError &e)
{
    // Class 08 (connection) and 57 (the server shutting down) say it is gone.
    const QString state = e.nativeErrorCode();
    return state.size() == 5 && !state.startsWith(QLatin1String("08"))
        && (!state.startsWith(QLatin1String("57")) || state == QLatin1String("57014"));
}

} // namespace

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


bool StoreWorker::read(ConcertRows *rows, QString *error)
{
    if (!m_online) {
        *error = ConcertStore::offlineText();
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString sqlError;
    // One snapshot: what one transaction of another desk wrote is read all or not at all.
    if (!run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), &sqlError)) {
        *error = sqlError;
        lost();
        return false;
    }
    const auto fail = [&](QSqlQuery &q) {
        const QSqlError e = q.lastError();
        *error = errorText(e);
        QString ignored;
        if (!serverAnswered(e) || !run(QStringLiteral("ROLLBACK"), &ignored)) {
            lost();
            *error = ConcertStore::offlineText();
        }
        return false;
    };
    ConcertRows r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT title1, title2, code, seating, price1, price2, price3 FROM concert WHERE id = 1")))
        return fail(q);
    if (!q.next()) {
        QString ignored;
        run(QStringLiteral("ROLLBACK"), &ignored);
        *error = ConcertStore::emptyDatabaseText();
        return false;
    }
    r.settings.title1 = q.value(0).toString();
    r.settings.title2 = q.value(1).toString();
    r.settings.concertId = q.value(2).toString();
    r.settings.variant = q.value(3).toInt();
    for (int k = 0; k < 3; ++k)
        r.settings.categoryPrices[std::size_t(k)] = price::fromCents(q.value(4 + k).toLongLong());
    if (!q.exec(QStringLiteral("SELECT seat, price FROM seat")))
        return fail(q);
    while (q.next())
        r.prices.insert(q.value(0).toInt(), float(price::fromCents(q.value(1).toLongLong())));
    if (!q.exec(QStringLiteral("SELECT seat, visitor FROM booking")))
        return fail(q);
    while (q.next())
        r.bookings.insert(q.value(0).toInt(), q.value(1).toInt());
    if (!q.exec(QStringLiteral("SELECT number, name, place, remark, position FROM visitor")))
        return fail(q);
    while (q.next()) {
        VisitorRow v;
        v.visitor.id = q.value(0).toInt();
        v.visitor.name = q.value(1).toString();
        v.visitor.place = q.value(2).toString();
        v.visitor.remark = q.value(3).toString();
        v.position = q.value(4).toInt();
        r.visitors.insert(v.visitor.id, v);
    }
    if (!q.exec(QStringLiteral("SELECT seat, admitted_at FROM admission")))
        return fail(q);
    while (q.next())
        r.admitted.insert(q.value(0).toInt(), q.value(1).toLongLong());
    if (!q.exec(QStringLiteral("SELECT key, visitor, payment, price, sold_at, position FROM door_sale")))
        return fail(q);
    while (q.next()) {
        SaleRow s;
        s.sale.key = q.value(0).toString();
        s.sale.visitor = q.value(1).toInt();
        doorsale::paymentFromName(q.value(2).toString(), &s.sale.payment);
        s.sale.price = price::fromCents(q.value(3).toLongLong());
        s.sale.time = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
        s.position = q.value(5).toInt();
        r.sales.insert(s.sale.key, s);
    }
    if (!run(QStringLiteral("COMMIT"), &sqlError)) {
        *error = ConcertStore::offlineText();
        lost();
        return false;
    }
    *rows = r;
    return true;
}


bool StoreWorker::commit(const RowChange &change, RowConflict *conflict, QString *error)
{
    *conflict = RowConflict();
    if (!m_online) {
        *error = ConcertStore::offlineText();
        return false;
    }
    if (change.isEmpty())
        return true;
    QString sqlError;
    if (!run(QStringLiteral("BEGIN"), &sqlError)) {
        lost();
        *error = ConcertStore::offlineText();
        return false;
    }
    // The statements' query lives until the transaction ended: freeing its
    // prepared statement inside a failed transaction fails too.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!writeChange(q, change, conflict, error)) {
        QString ignored;
        if (!run(QStringLiteral("ROLLBACK"), &ignored)) {
            lost();
            if (conflict->table == RowConflict::None)
                *error = ConcertStore::offlineText();
        }
        return false;
    }
    if (!run(QStringLiteral("COMMIT"), &sqlError)) {
        // Gone while committing: whether the server took it, the plan shows
        // once the desk is connected again; nothing is sent twice.
        lost();
        *error = QStringLiteral("%1. Ob die letzte Änderung gespeichert wurde, zeigt der Plan nach dem Wiederverbinden.")
                     .arg(ConcertStore::offlineText());
        return false;
    }
    return true;
}

bool StoreWorker::writeChange(QSqlQuery &q, const RowChange &c, RowConflict *conflict, QString *error)
{
    // Runs q; a row not as expected (no row hit, a key taken) is the
    // conflict named by table and key.
    // A statement that cannot even be prepared (a lock it waits for in
    // vain, the connection gone) fails its step with the prepare's error.
    bool prepared = true;
    QSqlError prepareError;
    const auto prep = [&](const QString &sql) {
        prepared = q.prepare(sql);
        if (!prepared)
            prepareError = q.lastError();
    };
    const auto changedElsewhere = [&](RowConflict::Table table, qint64 key) {
        conflict->table = table;
        conflict->key = key;
        *error = QStringLiteral("changed elsewhere");
        return false;
    };
    const auto step = [&](QSqlQuery &q, RowConflict::Table table, qint64 key, bool needsRow) {
        if (!prepared || !q.exec()) {
            const QSqlError e = prepared ? q.lastError() : prepareError;
            if (isConflict(e)) {
                conflict->table = table;
                conflict->key = key;
            } else if (!serverAnswered(e)) {
                *error = ConcertStore::offlineText();
                return false;
            } else if (e.nativeErrorCode() == QLatin1String("55P03") || e.nativeErrorCode() == QLatin1String("57014")) {
                *error = QStringLiteral("Die Datenbank ist gerade belegt; nichts geändert. Bitte noch einmal versuchen.");
                return false;
            }
            *error = e.databaseText().isEmpty() ? e.text() : QStringLiteral("Die Datenbank lehnt die Änderung ab: %1")
                                                                     .arg(e.databaseText().trimmed());
            return false;
        }
        answered();
        if (needsRow && q.numRowsAffected() != 1)
            return changedElsewhere(table, key);
        return true;
    };

    if (c.settings) {
        const ConcertSettings &b = *c.settings->before;
        const ConcertSettings &a = *c.settings->after;
        CheckedColumns columns;
        columns.add("title1", text(b.title1), text(a.title1));
        columns.add("title2", text(b.title2), text(a.title2));
        columns.add("code", text(b.concertId), text(a.concertId));
        columns.add("seating", b.variant, a.variant);
        columns.add("price1", cents(b.categoryPrices[0]), cents(a.categoryPrices[0]));
        columns.add("price2", cents(b.categoryPrices[1]), cents(a.categoryPrices[1]));
        columns.add("price3", cents(b.categoryPrices[2]), cents(a.categoryPrices[2]));
        if (!columns.isEmpty()) {
            prep(columns.statement(QStringLiteral("concert"), QStringLiteral("id = 1")));
            columns.bind(q, {});
            if (!step(q, RowConflict::Settings, 0, true))
                return false;
        }
    }
    // Admissions and sales that go, before the bookings they hang on.
    for (auto it = c.admitted.cbegin(); it != c.admitted.cend(); ++it) {
        if (!it->before)
            continue;
        prep(QStringLiteral("DELETE FROM admission WHERE seat = ? AND admitted_at = ?"));
        q.addBindValue(it.key());
        q.addBindValue(*it->before);
        if (!step(q, RowConflict::Admission, it.key(), true))
            return false;
    }
    for (auto it = c.sales.cbegin(); it != c.sales.cend(); ++it) {
        if (!it->before)
            continue;
        prep(QStringLiteral("DELETE FROM door_sale WHERE key = ?"));
        q.addBindValue(it.key());
        if (!step(q, RowConflict::Sale, it->before->sale.visitor, true))
            return false;
    }
    // New bookings count only in the seating they were made in, and only for
    // a visitor there is: both rows are held until the end, so another desk
    // can change neither meanwhile.
    QSet<qint32> bookers;
    QSet<qint32> moving; // visitors this change takes bookings from
    for (auto it = c.bookings.cbegin(); it != c.bookings.cend(); ++it) {
        if (it->after)
            bookers.insert(*it->after);
        if (it->before)
            moving.insert(*it->before);
    }
    if (!bookers.isEmpty()) {
        prep(QStringLiteral("SELECT 1 FROM concert WHERE id = 1 AND seating = ? FOR SHARE"));
        q.addBindValue(c.seating);
        if (!step(q, RowConflict::Settings, 0, false))
            return false;
        if (!q.next())
            return changedElsewhere(RowConflict::Settings, 0);
    }
    for (qint32 visitor : std::as_const(bookers)) {
        // A visitor this step adds is there once its row is; one whose
        // bookings move (a number without a visitor, from an old file) too.
        const auto added = c.visitors.constFind(visitor);
        if ((added != c.visitors.cend() && !added->before) || moving.contains(visitor))
            continue;
        prep(QStringLiteral("SELECT 1 FROM visitor WHERE number = ? FOR KEY SHARE"));
        q.addBindValue(visitor);
        if (!step(q, RowConflict::Visitor, visitor, false))
            return false;
        if (!q.next())
            return changedElsewhere(RowConflict::Visitor, visitor);
    }
    for (auto it = c.bookings.cbegin(); it != c.bookings.cend(); ++it) {
        if (!it->before)
            continue;
        if (it->after) {
            prep(QStringLiteral("UPDATE booking SET visitor = ? WHERE seat = ? AND visitor = ?"));
            q.addBindValue(*it->after);
        } else {
            prep(QStringLiteral("DELETE FROM booking WHERE seat = ? AND visitor = ?"));
        }
        q.addBindValue(it.key());
        q.addBindValue(*it->before);
        if (!step(q, RowConflict::Booking, it.key(), true))
            return false;
    }
    for (auto it = c.bookings.cbegin(); it != c.bookings.cend(); ++it) {
        if (it->before || !it->after)
            continue;
        prep(QStringLiteral("INSERT INTO booking (seat, visitor) VALUES (?, ?)"));
        q.addBindValue(it.key());
        q.addBindValue(*it->after);
        if (!step(q, RowConflict::Booking, it.key(), false))
            return false;
    }
    for (auto it = c.visitors.cbegin(); it != c.visitors.cend(); ++it) {
        const qint32 nr = it.key();
        if (it->before && !it->after) {
            const Visitor &v = it->before->visitor;
            prep(QStringLiteral("DELETE FROM visitor WHERE number = ? AND name = ? AND place = ? AND remark = ?"));
            q.addBindValue(nr);
            q.addBindValue(text(v.name));
            q.addBindValue(text(v.place));
            q.addBindValue(text(v.remark));
            if (!step(q, RowConflict::Visitor, nr, true))
                return false;
            // Its bookings went earlier in this step; one still there was
            // made at another desk meanwhile.
            prep(QStringLiteral("SELECT 1 FROM booking WHERE visitor = ? LIMIT 1"));
            q.addBindValue(nr);
            if (!step(q, RowConflict::Visitor, nr, false))
                return false;
            if (q.next())
                return changedElsewhere(RowConflict::Visitor, nr);
        } else if (!it->before && it->after) {
            const Visitor &v = it->after->visitor;
            prep(QStringLiteral("INSERT INTO visitor (number, name, place, remark, position) VALUES (?, ?, ?, ?, ?)"));
            q.addBindValue(nr);
            q.addBindValue(text(v.name));
            q.addBindValue(text(v.place));
            q.addBindValue(text(v.remark));
            q.addBindValue(it->after->position);
            if (!step(q, RowConflict::Visitor, nr, false))
                return false;
        } else if (it->before && it->after) {
            const VisitorRow &b = *it->before;
            const VisitorRow &a = *it->after;
            CheckedColumns columns;
            columns.add("name", text(b.visitor.name), text(a.visitor.name));
            columns.add("place", text(b.visitor.place), text(a.visitor.place));
            columns.add("remark", text(b.visitor.remark), text(a.visitor.remark));
            // The order is the last desk's that set it: not checked.
            columns.add("position", b.position, a.position, false);
            if (columns.isEmpty())
                continue;
            prep(columns.statement(QStringLiteral("visitor"), QStringLiteral("number = ?")));
            columns.bind(q, {nr});
            if (!step(q, RowConflict::Visitor, nr, true))
                return false;
        }
    }
    for (auto it = c.prices.cbegin(); it != c.prices.cend(); ++it) {
        if (!it->before || !it->after)
            continue; // the hall's seats are always there
        prep(QStringLiteral("UPDATE seat SET price = ? WHERE seat = ? AND price = ?"));
        q.addBindValue(cents(*it->after));
        q.addBindValue(it.key());
        q.addBindValue(cents(*it->before));
        if (!step(q, RowConflict::Price, it.key(), true))
            return false;
    }
    for (auto it = c.sales.cbegin(); it != c.sales.cend(); ++it) {
        if (!it->after)
            continue;
        const DoorSale &s = it->after->sale;
        prep(QStringLiteral(
            "INSERT INTO door_sale (key, visitor, payment, price, sold_at, position) VALUES (?, ?, ?, ?, ?, ?)"));
        q.addBindValue(s.key);
        q.addBindValue(s.visitor);
        q.addBindValue(doorsale::paymentName(s.payment));
        q.addBindValue(cents(s.price));
        q.addBindValue(s.time.toString(Qt::ISODateWithMs));
        q.addBindValue(it->after->position);
        if (!step(q, RowConflict::Sale, s.visitor, false))
            return false;
    }
    for (auto it = c.admitted.cbegin(); it != c.admitted.cend(); ++it) {
        if (!it->after)
            continue;
        prep(QStringLiteral("INSERT INTO admission (seat, admitted_at) VALUES (?, ?)"));
        q.addBindValue(it.key());
        q.addBindValue(*it->after);
        if (!step(q, RowConflict::Admission, it.key(), false))
            return false;
    }
    prep(QStringLiteral("SELECT pg_notify(?, '')"));
    q.addBindValue(Channel);
    return step(q, RowConflict::None, 0, false);
}


bool StoreWorker::copy(const ConcertRows &rows, QString *error)
{
    if (!m_online) {
        *error = ConcertStore::offlineText();
        return false;
    }
    QString sqlError;
    if (!run(QStringLiteral("BEGIN"), &sqlError)) {
        lost();
        *error = ConcertStore::offlineText();
        return false;
    }
    const auto fail = [&](const QString &text) {
        *error = QStringLiteral("Das Konzert konnte nicht in die Datenbank kopiert werden: %1").arg(text);
        QString ignored;
        if (!run(QStringLiteral("ROLLBACK"), &ignored)) {
            lost();
            *error = ConcertStore::offlineText();
        }
        return false;
    };
    for (const char *table : {"admission", "door_sale", "booking", "visitor", "seat", "concert"}) {
        if (!run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), &sqlError))
            return fail(sqlError);
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    qint32 highest = 0;
    for (auto it = rows.visitors.cbegin(); it != rows.visitors.cend(); ++it)
        highest = qMax(highest, it.key());
    const ConcertSettings &s = rows.settings;
    q.prepare(QStringLiteral("INSERT INTO concert (id, title1, title2, code, seating, price1, price2, price3, last_number) "
                             "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : {text(s.title1), text(s.title2), text(s.concertId), QVariant(s.variant),
                              cents(s.categoryPrices[0]), cents(s.categoryPrices[1]), cents(s.categoryPrices[2]),
                              QVariant(highest)})
        q.addBindValue(v);
    if (!exec(q, &sqlError))
        return fail(sqlError);
    // Row by row: each answer says the connection lives, however long a
    // large concert takes over a slow network.
    const auto batch = [&](const QString &sql, const QList<QVariantList> &columns) {
        if (!q.prepare(sql)) {
            sqlError = errorText(q.lastError());
            return false;
        }
        for (qsizetype row = 0; row < columns.first().size(); ++row) {
            for (const QVariantList &column : columns)
                q.addBindValue(column.at(row));
            if (!exec(q, &sqlError))
                return false;
        }
        return true;
    };
    QVariantList seat, price;
    for (auto it = rows.prices.cbegin(); it != rows.prices.cend(); ++it) {
        seat.append(it.key());
        price.append(cents(*it));
    }
    if (!batch(QStringLiteral("INSERT INTO seat (seat, price) VALUES (?, ?)"), {seat, price}))
        return fail(sqlError);
    QVariantList number, name, place, remark, position;
    for (const VisitorRow &v : rows.visitors) {
        number.append(v.visitor.id);
        name.append(text(v.visitor.name));
        place.append(text(v.visitor.place));
        remark.append(text(v.visitor.remark));
        position.append(v.position);
    }
    if (!batch(QStringLiteral("INSERT INTO visitor (number, name, place, remark, position) VALUES (?, ?, ?, ?, ?)"),
               {number, name, place, remark, position}))
        return fail(sqlError);
    QVariantList bookedSeat, visitor;
    for (auto it = rows.bookings.cbegin(); it != rows.bookings.cend(); ++it) {
        bookedSeat.append(it.key());
        visitor.append(*it);
    }
    if (!batch(QStringLiteral("INSERT INTO booking (seat, visitor) VALUES (?, ?)"), {bookedSeat, visitor}))
        return fail(sqlError);
    QVariantList admittedSeat, when;
    for (auto it = rows.admitted.cbegin(); it != rows.admitted.cend(); ++it) {
        if (!rows.bookings.contains(it.key()))
            continue; // only a booked seat can be in
        admittedSeat.append(it.key());
        when.append(*it);
    }
    if (!batch(QStringLiteral("INSERT INTO admission (seat, admitted_at) VALUES (?, ?)"), {admittedSeat, when}))
        return fail(sqlError);
    QVariantList key, saleVisitor, payment, salePrice, soldAt, salePosition;
    for (const SaleRow &r : rows.sales) {
        key.append(r.sale.key);
        saleVisitor.append(r.sale.visitor);
        payment.append(doorsale::paymentName(r.sale.payment));
        salePrice.append(cents(r.sale.price));
        soldAt.append(r.sale.time.toString(Qt::ISODateWithMs));
        salePosition.append(r.position);
    }
    if (!batch(QStringLiteral("INSERT INTO door_sale (key, visitor, payment, price, sold_at, position) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {key, saleVisitor, payment, salePrice, soldAt, salePosition}))
        return fail(sqlError);
    q.prepare(QStringLiteral("SELECT pg_notify(?, '')"));
    q.addBindValue(Channel);
    if (!exec(q, &sqlError))
        return fail(sqlError);
    if (!run(QStringLiteral("COMMIT"), &sqlError)) {
        lost();
        *error = QStringLiteral("%1. Ob das Konzert kopiert wurde, zeigt „Daten lesen“ nach dem Wiederverbinden.")
                     .arg(ConcertStore::offlineText());
        return false;
    }
    return true;
}
