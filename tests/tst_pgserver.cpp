// The tests' own PostgreSQL server: reached through the address operators
// type, only on its socket, surviving a restart with its data while old
// connections drop, database names quoted, and a socket path kept short
// however deep the test's folder is.
#include "pgserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <libpq-fe.h>

namespace {

// QPSQL takes no address: libpq takes it apart into what QSqlDatabase has
// fields for.
QSqlDatabase connectTo(const QString &uri, const QString &connectionName)
{
    // The connection is registered under connectionName and returned even when it could not be
    // opened, so callers decide by isOpen() and lastError(), and cleanup() can remove it by that
    // name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    char *parseError = nullptr;
    PQconninfoOption *options = PQconninfoParse(uri.toUtf8().constData(), &parseError);
    if (!options) {
        qWarning("%s", parseError ? parseError : "out of memory");
        PQfreemem(parseError);
        return db;
    }
    // The option array ends at an entry whose keyword is null; options the URI left unset have a
    // null val and are skipped. Only host, dbname, user and port reach QSqlDatabase, and any other
    // keyword is dropped.
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QByteArray keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == "host")
            db.setHostName(value);
        else if (keyword == "dbname")
            db.setDatabaseName(value);
        else if (keyword == "user")
            db.setUserName(value);
        else if (keyword == "port")
            db.setPort(value.toInt());
    }
    // The values are already copied into QStrings, so the libpq array can be freed before opening.
    PQconninfoFree(options);
    // The result of open() is not checked here; callers test db.isOpen().
    db.open();
    return db;
}

QVariant firstValue(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    // A failed statement and an empty result both give an invalid QVariant, whose toString() is
    // empty and toInt() is 0.
    if (!query.exec(statement) || !query.next())
        return QVariant();
    return query.value(0);
}

} // namespace

class TstPgServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void servesTheConcertDatabaseOnItsSocket();
    void restartKeepsDataAndDropsConnections();
    void createDatabaseQuotesTheName();
    void deepFolderGetsAShortSocket();
};

void TstPgServer::initTestCase()
{
    QString why;
    // Every test here needs a real server, so without one the whole class is skipped with
    // PgServer's reason.
    if (!PgServer::available(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")), "Qt's PostgreSQL driver is not installed");
}

void TstPgServer::cleanup()
{
    // Runs after each test, once its local handles are gone, so the next test can add connections
    // under the same names again.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}

void TstPgServer::servesTheConcertDatabaseOnItsSocket()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PgServer server(dir.path());
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));

    QVERIFY2(server.socketDir().startsWith(dir.path() + QLatin1Char('/')), qPrintable(server.socketDir()));
    // A host that is a directory makes libpq look for the socket file ".s.PGSQL.<port>" there,
    // here with the default port 5432.
    QVERIFY(QFileInfo::exists(server.socketDir() + QStringLiteral("/.s.PGSQL.5432")));
    QCOMPARE(server.uri(), QStringLiteral("postgresql:///konzert?host=%1&user=kasse")
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(server.socketDir()))));
    {
        // The block ends this handle before stop(), so the server is not stopped with a live
        // handle in this scope.
        QSqlDatabase db = connectTo(server.uri(), QStringLiteral("first"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QCOMPARE(firstValue(db, QStringLiteral("SELECT current_user || '@' || current_database()")).toString(),
                 QStringLiteral("kasse@konzert"));
        QCOMPARE(firstValue(db, QStringLiteral("SHOW server_encoding")).toString(), QStringLiteral("UTF8"));
        // No TCP: the server listens on its socket and nowhere else.
        QCOMPARE(firstValue(db, QStringLiteral("SHOW listen_addresses")).toString(), QString());
    }

    QVERIFY2(server.stop(&error), qPrintable(error));
    QVERIFY(!server.isRunning());
    // The socket file goes with the server, so a connection attempted after stop() must fail.
    QVERIFY(!QFileInfo::exists(server.socketDir() + QStringLiteral("/.s.PGSQL.5432")));
    QSqlDatabase late = connectTo(server.uri(), QStringLiteral("late"));
    QVERIFY(!late.isOpen());
}

void TstPgServer::restartKeepsDataAndDropsConnections()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PgServer server(dir.path());
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    // Kept to show the restart reuses the same socket folder, so the old URI still reaches the
    // server.
    const QString socket = server.socketDir();

    QSqlDatabase old = connectTo(server.uri(), QStringLiteral("old"));
    QVERIFY2(old.isOpen(), qPrintable(old.lastError().text()));
    QSqlQuery setup(old);
    QVERIFY2(setup.exec(QStringLiteral("CREATE TABLE seat (name text)")), qPrintable(setup.lastError().text()));
    QVERIFY2(setup.exec(QStringLiteral("INSERT INTO seat VALUES ('A 1')")), qPrintable(setup.lastError().text()));

    QVERIFY2(server.restart(&error), qPrintable(error));
    QVERIFY(server.isRunning());
    QCOMPARE(server.socketDir(), socket);

    QSqlQuery stale(old);
    // The restart dropped the old session, so even a plain query on it fails, while the table it
    // created survives for the fresh connection.
    QVERIFY(!stale.exec(QStringLiteral("SELECT name FROM seat")));

    QSqlDatabase fresh = connectTo(server.uri(), QStringLiteral("fresh"));
    QVERIFY2(fresh.isOpen(), qPrintable(fresh.lastError().text()));
    QCOMPARE(firstValue(fresh, QStringLiteral("SELECT name FROM seat")).toString(), QStringLiteral("A 1"));
}

void TstPgServer::createDatabaseQuotesTheName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PgServer server(dir.path());
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));

    // The name holds a double quote, a semicolon, a comment start and a non-ASCII letter; it must
    // reach the server as one whole database name, which current_database() then repeats exactly.
    const QString name = QStringLiteral("Kasse \"2\"; DROP DATABASE konzert; --ä");
    QVERIFY2(server.createDatabase(name, &error), qPrintable(error));
    QSqlDatabase db = connectTo(server.uri(name), QStringLiteral("odd"));
    QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
    QCOMPARE(firstValue(db, QStringLiteral("SELECT current_database()")).toString(), name);
    // The default database must still open after that name was used.
    QSqlDatabase concert = connectTo(server.uri(), QStringLiteral("concert"));
    QVERIFY2(concert.isOpen(), qPrintable(concert.lastError().text()));

    // A name that is there already is an error, not a silent success.
    QVERIFY(!server.createDatabase(name, &error));
    QVERIFY2(error.contains(QLatin1String("already exists")), qPrintable(error));
}

void TstPgServer::deepFolderGetsAShortSocket()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The two folders add 121 characters to the temporary path, so a socket inside them would be
    // far longer than the limit checked below.
    const QString deep = dir.filePath(QString(60, QLatin1Char('d')) + QLatin1Char('/') + QString(60, QLatin1Char('e')));
    QVERIFY(QDir().mkpath(deep));
    QString socket;
    {
        // The inner scope makes the destructor run before the folder is checked for removal.
        PgServer server(deep);
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        socket = server.socketDir();
        // Kept under 107 bytes in the file system's encoding, to fit the 108-byte sun_path of a
        // Unix socket address on Linux.
        QVERIFY2(QFile::encodeName(socket + QStringLiteral("/.s.PGSQL.5432")).size() < 107, qPrintable(socket));
        QSqlDatabase db = connectTo(server.uri(), QStringLiteral("deep"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QCOMPARE(firstValue(db, QStringLiteral("SELECT 1 + 1")).toInt(), 2);
    }
    // The destructor stopped the server and took its short folder along.
    QVERIFY(!QFileInfo::exists(socket));
}

QTEST_GUILESS_MAIN(TstPgServer)
#include "tst_pgserver.moc"
