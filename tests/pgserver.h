#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// A throwaway PostgreSQL server of a test's own: initdb into the test's
// folder, listening only on a Unix socket there (never a TCP port), superuser
// "kasse" without password, and a database "konzert". Run as root, the server
// tools run as an unprivileged user through runuser, as PostgreSQL asks.
class PgServer
{
public:
    // folder: a temporary folder the caller owns and removes. When it is too
    // long for a socket path, the server lives in a short folder of its own
    // under /tmp instead, removed with this object.
    explicit PgServer(const QString &folder);
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Whether PostgreSQL's server programs are installed; why not, if not.
    static bool available(QString *why);

    bool start(QString *error);
    bool stop(QString *error);
    // Stops and starts again on the same data and the same socket.
    bool restart(QString *error);
    bool isRunning() const { return m_running; }

    bool createDatabase(const QString &name, QString *error);

    QString socketDir() const;
    // postgresql:///<database>?host=<socket folder>&user=kasse
    QString uri(const QString &database = QStringLiteral("konzert")) const;

private:
    struct Run
    {
        int code = -1;
        QString output;
    };
    Run runTool(const QString &tool, const QStringList &arguments, const QByteArray &input = {},
                bool asServerUser = true) const;
    Run runClient(const QStringList &arguments, const QByteArray &input) const;
    bool prepareFolders(QString *error);
    bool startServer(QString *error);
    bool stopServer(const QString &mode, QString *error);
    QString serverLog() const;

    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_shortFolder;
    QString m_base;
    QString m_binDir;
    QString m_runAs; // empty unless the tools go through runuser
    bool m_initialized = false;
    bool m_running = false;
};
