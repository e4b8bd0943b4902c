/*
 * Turns a PostgreSQL URI into the settings of a Qt SQL connection. configure lets libpq parse the
 * URI and keeps every option that has a value. It refuses a password and fills in the timeouts and
 * application name the URI leaves out. Host, database, user and a plain numeric port go to
 * QSqlDatabase's own setters, and everything else goes into its connect-options string. It also
 * reports whether the connection runs through a socket on this machine.
 */
#include "databasename.h"

#include <QMap>
#include <QSqlDatabase>
#include <QStringList>

#include <libpq-fe.h>

namespace databasename {

bool isDatabaseName(const QString &name)
{
    // Leading and trailing blanks are ignored, and the scheme is matched without regard to case.
    const QString n = name.trimmed();
    return n.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || n.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {

QString quoted(const QString &value)
{
    QString v = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: it's becomes 'it\'s'.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

bool configure(QSqlDatabase &db, const QString &uri, bool *local, QString *error)
{
    if (!isDatabaseName(uri)) {
        *error = QStringLiteral("„%1“ ist kein Name einer Datenbank").arg(uri);
        return false;
    }
    char *parseError = nullptr;
    // The options array and the error text both come from libpq, and each is released with libpq's
    // own function.
    PQconninfoOption *options = PQconninfoParse(uri.trimmed().toUtf8().constData(), &parseError);
    if (!options) {
        *error = QStringLiteral("Der Name der Datenbank ist fehlerhaft: %1")
                     .arg(parseError ? QString::fromUtf8(parseError).trimmed() : QStringLiteral("kein Speicher"));
        PQfreemem(parseError);
        return false;
    }
    QMap<QString, QString> values;
    // The array ends at an entry without a keyword, and only options that carry a value are kept.
    for (const PQconninfoOption *o = options; o->keyword; ++o) {
        if (o->val)
            values.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    }
    PQconninfoFree(options);
    if (values.contains(QStringLiteral("password"))) {
        *error = QStringLiteral("Bitte kein Passwort in den Namen der Datenbank schreiben: es stünde dann überall, wo der "
                                "Name gespeichert wird. Das Programm fragt danach (oder nimmt es aus ~/.pgpass).");
        return false;
    }
    // A lost network must not freeze the desk for minutes: libpq gives up
    // on a silent server after a few seconds, unless the name says otherwise.
    const QMap<QString, QString> defaults{{QStringLiteral("connect_timeout"), QStringLiteral("5")},
                                          {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
                                          {QStringLiteral("keepalives_interval"), QStringLiteral("2")},
                                          {QStringLiteral("keepalives_count"), QStringLiteral("3")},
                                          {QStringLiteral("tcp_user_timeout"), QStringLiteral("8000")},
                                          {QStringLiteral("application_name"), QStringLiteral("platzverwaltung")}};
    // A value from the URI wins over the default: connect_timeout=20 stays 20.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!values.contains(it.key()))
            values.insert(it.key(), it.value());
    }
    // take removes the host, so it goes only to setHostName and never into the options string;
    // dbname and user stay in the map and are read later.
    const QString host = values.take(QStringLiteral("host"));
    QStringList rest;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() == QLatin1String("dbname") || it.key() == QLatin1String("user"))
            continue;
        bool plainPort = false;
        it.value().toInt(&plainPort);
        // A port that is no plain number, such as "5432,5433", is passed on through the options
        // string and left to libpq.
        if (it.key() == QLatin1String("port") && plainPort)
            continue;
        // Qt joins the options with ';' and turns every ';' into a blank.
        if (it.value().contains(QLatin1Char(';'))) {
            *error = QStringLiteral("„%1“ im Namen der Datenbank darf kein ; enthalten").arg(it.key());
            return false;
        }
        rest.append(it.key() + QLatin1Char('=') + quoted(it.value()));
    }
    db.setHostName(host);
    db.setDatabaseName(values.value(QStringLiteral("dbname")));
    db.setUserName(values.value(QStringLiteral("user")));
    bool portOk = false;
    const int port = values.value(QStringLiteral("port")).toInt(&portOk);
    // -1 leaves the port unset on the connection.
    db.setPort(portOk ? port : -1);
    db.setConnectOptions(rest.join(QLatin1Char(';')));
    // No host, or only folders: the server's socket on this machine (the
    // store asks the connection itself once it is open).
    *local = !values.contains(QStringLiteral("hostaddr")) && !values.contains(QStringLiteral("service"));
    // Any host entry that is neither empty nor starts with '/' or '@' makes the connection
    // non-local: "/run/postgresql,db1" gives false.
    for (const QString &h : host.split(QLatin1Char(','))) {
        if (!h.isEmpty() && !h.startsWith(QLatin1Char('/')) && !h.startsWith(QLatin1Char('@')))
            *local = false;
    }
    return true;
}

} // namespace databasename
