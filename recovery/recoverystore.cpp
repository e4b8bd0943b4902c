#include "recoverystore.h"

#include "fileerrors.h"
#include "recoverytexts.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSuffix = QStringLiteral(".recovery");

QString lockPathOf(const QString &file)
{
    return file + QStringLiteral(".lock");
}

// A lock that only counts as stale when its program no longer runs: the age
// of the lock file says nothing, since a copy may run for days.
std::unique_ptr<QLockFile> lockFor(const QString &file)
{
    auto lock = std::make_unique<QLockFile>(lockPathOf(file));
    lock->setStaleLockTime(0);
    return lock;
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A lock file that is there but no small regular file (a link, a pipe, a
// huge file) would be read by QLockFile to learn its owner, and a pipe would
// block: such a lock is never touched, and its recovery file is left alone.
bool lockIsSafe(const QString &file)
{
    struct stat st;
    if (::lstat(QFile::encodeName(lockPathOf(file)).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_size < 64 * 1024;
}

// Renames from to to unless to exists; a link is renamed itself.
bool renameNoReplace(const QString &from, const QString &to, int *err)
{
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *err = errno;
        return false;
    }
    // A file system without the flag: a second name, then the first dropped.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    *err = errno;
    return false;
}

} // namespace

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

RecoveryStore::RecoveryStore(const QString &folder)
    : m_folder(QDir::cleanPath(folder))
{
    // The process id tells the files apart on one machine, the random part
    // when an id comes again after a restart.
    const QDir dir(m_folder);
    do {
        const QString name = QStringLiteral("pv-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_path = dir.filePath(name + kSuffix);
    } while (QFileInfo::exists(m_path) || QFileInfo::exists(lockPathOf(m_path)));
}

RecoveryStore::~RecoveryStore() = default;

bool RecoveryStore::ensureLocked(QString *error)
{
    if (m_lock && m_lock->isLocked())
        return true;
    // A file in the folder's place cannot be written into.
    if (QFileInfo::exists(m_folder) && !QFileInfo(m_folder).isDir())
        return fail(error, fileerrors::accessDenied());
    errno = 0;
    if (!QDir().mkpath(m_folder)) {
        const int err = errno;
        return fail(error, err != 0 ? fileerrors::fromErrno(err) : fileerrors::accessDenied());
    }
    m_lock = lockFor(m_path);
    if (!m_lock->tryLock(0))
        return fail(error, fileerrors::accessDenied());
    return true;
}

bool RecoveryStore::write(const RecoverySnapshot &snapshot, QString *error)
{
    if (!ensureLocked(error))
        return false;
    return writeFileSafely(m_path, serializeSnapshot(snapshot), error);
}

void RecoveryStore::discard()
{
    QFile::remove(m_path);
}

QStringList RecoveryStore::leftovers()
{
    const QDir dir(m_folder);
    const QFileInfoList files = dir.entryInfoList({QLatin1Char('*') + kSuffix},
                                                  QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                                  QDir::Time | QDir::Reversed);
    // A copy that died between taking its lock and its first write left a
    // stale lock without a file: taking and dropping it removes it.
    const QStringList locks = dir.entryList({QLatin1Char('*') + kSuffix + QStringLiteral(".lock")},
                                            QDir::Files | QDir::Hidden);
    for (const QString &name : locks) {
        const QString file = dir.filePath(name.chopped(5));
        if (!QFileInfo::exists(file) && file != m_path && lockIsSafe(file))
            lockFor(file)->tryLock(0);
    }
    QStringList found;
    for (const QFileInfo &info : files) {
        const QString path = info.absoluteFilePath();
        if (path == QFileInfo(m_path).absoluteFilePath())
            continue;
        if (m_claimed.count(path) == 0) {
            if (!lockIsSafe(path))
                continue;
            // Taking the lock succeeds only when no running program holds it;
            // a stale lock of a dead program is replaced by ours.
            std::unique_ptr<QLockFile> lock = lockFor(path);
            if (!lock->tryLock(0))
                continue;
            m_claimed[path] = std::move(lock);
        }
        found.append(path);
    }
    return found;
}

bool RecoveryStore::load(const QString &file, RecoverySnapshot *snapshot, QString *error)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    QString readFrom = file;
    const bool leftover = m_claimed.count(path) != 0;
    // Looked at, never opened: whatever is no regular file of a sane size
    // is refused by its own name.
    struct stat st;
    QString refusal;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        refusal = fileerrors::fromErrno(errno);
    else if (!S_ISREG(st.st_mode))
        refusal = fileerrors::notRegularFile(QFileInfo(file).fileName());
    else if (st.st_size > kMaxFileSize)
        refusal = fileerrors::tooLarge(QFileInfo(file).fileName(), st.st_size, kMaxFileSize);
    if (leftover) {
        QString kept;
        if (!keepAsideClaimed(file, &kept, error))
            return false;
        m_keptAside[path] = kept;
        readFrom = kept;
    }
    if (!refusal.isEmpty())
        return fail(error, refusal);
    QByteArray bytes;
    RecoverySnapshot s;
    if (!readWholeFile(readFrom, &bytes, error, kMaxFileSize, Links::Refuse))
        return false;
    if (!parseSnapshot(bytes, &s, error))
        return false;
    // The data must read too, or "Ja" would fail only after the question.
    VisitorList visitors;
    SeatTable seats;
    QString dataError;
    if (!restoreSnapshotData(s, visitors, seats, &dataError))
        return fail(error, recoverytexts::damaged() + QStringLiteral(": ") + dataError);
    if (leftover) {
        int err = 0;
        if (!renameNoReplace(readFrom, file, &err))
            return fail(error, fileerrors::fromErrno(err));
        m_keptAside.erase(path);
    }
    *snapshot = std::move(s);
    return true;
}

void RecoveryStore::release(const QString &file)
{
    m_claimed.erase(QFileInfo(file).absoluteFilePath());
}

bool RecoveryStore::keepAside(const QString &file, QString *keptPath, QString *error)
{
    // load() may have kept it aside already.
    const auto already = m_keptAside.find(QFileInfo(file).absoluteFilePath());
    if (already != m_keptAside.end()) {
        struct stat st;
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0) {
            if (keptPath)
                *keptPath = already->second;
            m_keptAside.erase(already);
            release(file);
            return true;
        }
        m_keptAside.erase(already);
    }
    if (!keepAsideClaimed(file, keptPath, error))
        return false;
    release(file);
    return true;
}

bool RecoveryStore::keepAsideClaimed(const QString &file, QString *keptPath, QString *error)
{
    // Looked at without following a link: a link, a pipe or a folder is
    // renamed as what it is, and nothing is opened.
    struct stat st;
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return fail(error, fileerrors::fileNotFound());
    const QFileInfo info(file);
    QString base = info.fileName();
    if (base.endsWith(kSuffix))
        base.chop(kSuffix.size());
    base += QStringLiteral("-kept-")
            + QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir = info.dir();
    QString target = dir.filePath(base);
    int err = 0;
    for (int n = 2; !renameNoReplace(file, target, &err); ++n) {
        if (err != EEXIST || n > 1000)
            return fail(error, fileerrors::accessDenied());
        target = dir.filePath(base + QLatin1Char('-') + QString::number(n));
    }
    if (keptPath)
        *keptPath = target;
    return true;
}

bool RecoveryStore::adopt(const QString &file, QString *error)
{
    if (!QFileInfo(file).isFile())
        return fail(error, fileerrors::fileNotFound());
    if (!ensureLocked(error))
        return false;
    // rename() replaces this copy's file in one step, if there is one.
    errno = 0;
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(error, fileerrors::fromErrno(errno));
    release(file);
    return true;
}
