/*
 * Runs a throwaway PostgreSQL server for tests under a given folder. The first start prepares the
 * folders, runs initdb and appends settings that allow only a Unix socket and turn fsync off. It
 * then starts the server with pg_ctl and creates the database "konzert". Later starts reuse the
 * data folder and create nothing. Every tool goes through runTool, with the caller's PG variables
 * removed, and when running as root it goes through runuser as postgres or nobody. The destructor
 * stops a running server in immediate mode.
 */
#include "pgserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QVersionNumber>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The role initdb creates and that every client connects as.
const QString superuser = QStringLiteral("kasse");
const int toolTimeoutMs = 120 * 1000;
// Unix socket paths have room for 107 bytes and the terminating zero.
const int socketPathLimit = 107;
// The socket file for the default port 5432; the settings never change the port.
const QString socketFileName = QStringLiteral("/.s.PGSQL.5432");

bool hasServerTools(const QString &dir)
{
    // All four are needed: psql is used to create databases.
    for (const char *tool : {"initdb", "pg_ctl", "postgres", "psql"}) {
        if (!QFileInfo(dir + QLatin1Char('/') + QLatin1String(tool)).isExecutable())
            return false;
    }
    return true;
}

// pg_config names the server's folder where it is installed with the
// headers; otherwise Debian keeps each major version in a folder of its own.
QString findBinDir()
{
    const QString pgConfig = QStandardPaths::findExecutable(QStringLiteral("pg_config"));
    if (!pgConfig.isEmpty()) {
        QProcess process;
        process.start(pgConfig, {QStringLiteral("--bindir")});
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            const QString dir = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
            if (hasServerTools(dir))
                return dir;
        }
    }
    // Picks the highest version with all four tools: of folders "13" and "16", it takes 16. A name
    // that does not parse as a version is skipped.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QVersionNumber best;
    QString bestDir;
    for (const QString &name : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(name);
        const QString dir = versions.filePath(name + QStringLiteral("/bin"));
        if (!version.isNull() && version > best && hasServerTools(dir)) {
            best = version;
            bestDir = dir;
        }
    }
    // Empty when nothing fits, which available and prepareFolders report as missing tools.
    return bestDir;
}

QString findRunuser()
{
    return QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// PostgreSQL refuses to run as root; its tools then run as this user.
QString unprivilegedUser()
{
    // getpwnam returns null when no account of that name exists.
    return getpwnam("postgres") ? QStringLiteral("postgres") : QStringLiteral("nobody");
}

bool chownTo(const QString &path, const QString &user, QString *error)
{
    const passwd *account = getpwnam(user.toLocal8Bit().constData());
    if (!account || chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0) {
        *error = QStringLiteral("cannot give %1 to %2").arg(path, user);
        return false;
    }
    return true;
}

// Whether another user may pass through every folder above path.
bool othersCanReachInside(const QString &path)
{
    // Starts at the parent of path and climbs. For /home/a/run it checks /home/a, then /home, then
    // /, and fails at the first folder without the search bit for others.
    QString dir = QFileInfo(path).absolutePath();
    while (true) {
        struct stat info;
        if (stat(QFile::encodeName(dir).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        if (dir == QLatin1String("/"))
            return true;
        dir = QFileInfo(dir).absolutePath();
    }
}

// A value in postgresql.conf; a folder list entry in double quotes inside,
// so a comma or a space in the folder stays part of it.
QString confFolderList(const QString &folder)
{
    QString quoted = folder;
    // Doubling comes first, then wrapping. So the folder /tmp/a'b becomes '"/tmp/a''b"', and a
    // double quote inside is written twice.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

PgServer::PgServer(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
}

PgServer::~PgServer()
{
    if (m_running) {
        QString ignored;
        // Immediate mode ends the server without waiting for clients; a failure cannot be reported
        // here.
        stopServer(QStringLiteral("immediate"), &ignored);
    }
}

bool PgServer::available(QString *why)
{
    if (findBinDir().isEmpty()) {
        *why = QStringLiteral("PostgreSQL's server programs (initdb, pg_ctl, postgres, psql) are not installed");
        return false;
    }
    if (geteuid() == 0 && findRunuser().isEmpty()) {
        *why = QStringLiteral("running as root, and runuser is missing to start PostgreSQL as another user");
        return false;
    }
    return true;
}

QString PgServer::socketDir() const
{
    return m_base + QStringLiteral("/sock");
}

QString PgServer::uri(const QString &database) const
{
    // Without a host in the authority, the percent-encoded socket folder is given as the host
    // parameter, so the client uses the Unix socket.
    return QStringLiteral("postgresql:///%1?host=%2&user=%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(database)),
             QString::fromLatin1(QUrl::toPercentEncoding(socketDir())), superuser);
}

QString PgServer::serverLog() const
{
    return m_base + QStringLiteral("/server.log");
}

PgServer::Run PgServer::runTool(const QString &tool, const QStringList &arguments, const QByteArray &input,
                               bool asServerUser) const
{
    QString program = m_binDir + QLatin1Char('/') + tool;
    QStringList allArguments = arguments;
    if (asServerUser && !m_runAs.isEmpty()) {
        // Becomes runuser -u <user> -- <bindir>/<tool> <arguments>.
        allArguments = QStringList{QStringLiteral("-u"), m_runAs, QStringLiteral("--"), program} + arguments;
        program = findRunuser();
    }
    // Nothing from the caller's PG* variables (a port, a host, a data folder)
    // may steer the tools to another server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QLatin1String("PG")))
            environment.remove(key);
    }
    // The C locale gives the tools fixed messages and formats; the client encoding is set after
    // the PG variables are removed, so it survives.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The unprivileged user may not be able to enter the caller's folder.
    process.setWorkingDirectory(QStringLiteral("/"));
    // Merged channels let output carry stderr too, so a failure's message reaches the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, allArguments);
    Run run;
    if (!process.waitForStarted()) {
        run.output = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return run;
    }
    if (!input.isEmpty())
        process.write(input);
    // Closing stdin lets psql see the end of its script even when input is empty.
    process.closeWriteChannel();
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.output = QStringLiteral("%1 did not finish").arg(tool);
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    // After a crash, code stays as Run starts it, as it does when the start failed or timed out.
    if (process.exitStatus() == QProcess::NormalExit)
        run.code = process.exitCode();
    return run;
}

PgServer::Run PgServer::runClient(const QStringList &arguments, const QByteArray &input) const
{
    // The client needs no other user: it only talks to the socket.
    const QStringList connection{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-w"),
                                 QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                                 socketDir(), QStringLiteral("-U"), superuser, QStringLiteral("-d"),
                                 QStringLiteral("postgres")};
    return runTool(QStringLiteral("psql"), connection + arguments, input, false);
}

bool PgServer::prepareFolders(QString *error)
{
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        // Called only for its message, which names the missing tools.
        available(error);
        return false;
    }
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        if (findRunuser().isEmpty()) {
            available(error);
            return false;
        }
        m_runAs = unprivilegedUser();
    }

    m_base = m_folder + QStringLiteral("/pg");
    // The socket path must stay within 107 bytes, so a deep folder moves everything to a short one
    // under /tmp. The QTemporaryDir owned here removes it with the object.
    const bool tooLong = QFile::encodeName(socketDir() + socketFileName).size() >= socketPathLimit;
    if (tooLong || (asRoot && !othersCanReachInside(m_folder))) {
        m_shortFolder = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/pgsrv-XXXXXX"));
        if (!m_shortFolder->isValid()) {
            *error = QStringLiteral("cannot make a short folder for the socket under /tmp");
            return false;
        }
        m_base = m_shortFolder->path();
    } else if (!QDir().mkpath(m_base)) {
        *error = QStringLiteral("cannot make %1").arg(m_base);
        return false;
    }
    // The server's user has to pass through to its own folders: search, not
    // listing, for the caller's folder and ours.
    const QStringList passages = m_shortFolder ? QStringList{m_base} : QStringList{m_folder, m_base};
    for (const QString &passage : passages) {
        struct stat info;
        const QByteArray path = QFile::encodeName(passage);
        // Only the search bit for others is added; the other permission bits are kept through the
        // 07777 mask.
        if (asRoot && (stat(path.constData(), &info) != 0 || chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH) != 0)) {
            *error = QStringLiteral("cannot open %1 for the server's user").arg(passage);
            return false;
        }
    }
    const QString data = m_base + QStringLiteral("/data");
    for (const QString &dir : {data, socketDir()}) {
        // Owner-only permissions, as PostgreSQL requires of its data folder.
        if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            *error = QStringLiteral("cannot make %1").arg(dir);
            return false;
        }
    }
    // The log is made empty up front, so that as root it can be handed to the server's user before
    // pg_ctl writes into it.
    QFile log(serverLog());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot make %1").arg(serverLog());
        return false;
    }
    log.close();
    if (asRoot) {
        for (const QString &path : {data, socketDir(), serverLog()}) {
            if (!chownTo(path, m_runAs, error))
                return false;
        }
    }
    return true;
}

bool PgServer::start(QString *error)
{
    if (m_running)
        return true;
    // First means first for this object: a restart after stop skips initdb and keeps the data.
    const bool first = !m_initialized;
    if (first) {
        if (!prepareFolders(error))
            return false;
        // Trust authentication matches the psql -w calls, which never supply a password.
        const Run init = runTool(QStringLiteral("initdb"),
                                 {QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-U"), superuser,
                                  QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
                                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync"),
                                  QStringLiteral("--no-instructions")});
        if (init.code != 0) {
            *error = QStringLiteral("initdb failed:\n") + init.output;
            return false;
        }
        // The settings go into the configuration rather than through
        // pg_ctl -o, which hands its text to a shell. No TCP at all; fsync is
        // off because the server is thrown away with the test.
        QFile conf(m_base + QStringLiteral("/data/postgresql.conf"));
        if (!conf.open(QIODevice::Append | QIODevice::Text)) {
            *error = QStringLiteral("cannot add to %1").arg(conf.fileName());
            return false;
        }
        // Appended lines override earlier ones in postgresql.conf. An empty listen_addresses turns
        // TCP off.
        conf.write(QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = %1\nfsync = off\n")
                       .arg(confFolderList(socketDir()))
                       .toUtf8());
        conf.close();
        // Set only once the settings are written, so a failure before this repeats the whole
        // preparation on the next start.
        m_initialized = true;
    }
    if (!startServer(error))
        return false;
    // The database is created only after the first start; a restart finds it already there.
    return !first || createDatabase(QStringLiteral("konzert"), error);
}

bool PgServer::startServer(QString *error)
{
    // -w waits until the server accepts connections, and -t 60 bounds that wait.
    const Run run = runTool(QStringLiteral("pg_ctl"),
                            {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                             QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-l"), serverLog()});
    if (run.code != 0) {
        // The server log is appended to the error, since pg_ctl's own output rarely says why the
        // start failed.
        QFile log(serverLog());
        log.open(QIODevice::ReadOnly);
        *error = QStringLiteral("pg_ctl start failed:\n%1\nserver log:\n%2")
                     .arg(run.output, QString::fromLocal8Bit(log.readAll()));
        return false;
    }
    m_running = true;
    return true;
}

bool PgServer::stopServer(const QString &mode, QString *error)
{
    const Run run = runTool(QStringLiteral("pg_ctl"),
                            {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"), mode, QStringLiteral("-D"),
                             m_base + QStringLiteral("/data")});
    if (run.code != 0) {
        *error = QStringLiteral("pg_ctl stop failed:\n") + run.output;
        return false;
    }
    m_running = false;
    return true;
}

bool PgServer::stop(QString *error)
{
    // Stopping a server that is not running succeeds at once.
    return !m_running || stopServer(QStringLiteral("fast"), error);
}

bool PgServer::restart(QString *error)
{
    // A fast stop, then a start that only runs pg_ctl, because the folder is already initialized.
    return stop(error) && start(error);
}

bool PgServer::createDatabase(const QString &name, QString *error)
{
    if (!m_running) {
        *error = QStringLiteral("the server is not running");
        return false;
    }
    // psql quotes the name as an identifier (:"name"); variables are
    // expanded only in what it reads, not in -c.
    const Run run = runClient({QStringLiteral("-v"), QStringLiteral("name=") + name},
                              QByteArrayLiteral("CREATE DATABASE :\"name\";\n"));
    if (run.code != 0) {
        *error = QStringLiteral("cannot create database %1:\n%2").arg(name, run.output);
        return false;
    }
    return true;
}
