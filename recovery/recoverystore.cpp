#include "recoverystore.h"

#include "fileerrors.h"
#include "recoverytexts.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>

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
    const QFileInfoList files =
        dir.entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    // A copy that died between taking its lock and its first write left a
    // stale lock without a file: taking and dropping it removes it.
    const QStringList locks = dir.entryList({QLatin1Char('*') + kSuffix + QStringLiteral(".lock")},
                                            QDir::Files | QDir::Hidden);
    for (const QString &name : locks) {
        const QString file = dir.filePath(name.chopped(5));
        if (!QFileInfo::exists(file) && file != m_path)
            lockFor(file)->tryLock(0);
    }
    QStringList found;
    for (const QFileInfo &info : files) {
        const QString path = info.absoluteFilePath();
        if (path == QFileInfo(m_path).absoluteFilePath())
            continue;
        if (m_claimed.count(path) == 0) {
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

bool RecoveryStore::load(const QString &file, RecoverySnapshot *snapshot, QString *error) const
{
    QByteArray bytes;
    if (!readWholeFile(file, &bytes, error))
        return false;
    RecoverySnapshot s;
    if (!parseSnapshot(bytes, &s, error))
        return false;
    // The data must read too, or "Ja" would fail only after the question.
    VisitorList visitors;
    SeatTable seats;
    QString dataError;
    if (!restoreSnapshotData(s, visitors, seats, &dataError))
        return fail(error, recoverytexts::damaged() + QStringLiteral(": ") + dataError);
    *snapshot = std::move(s);
    return true;
}

void RecoveryStore::release(const QString &file)
{
    m_claimed.erase(QFileInfo(file).absoluteFilePath());
}

bool RecoveryStore::keepAside(const QString &file, QString *keptPath, QString *error)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return fail(error, fileerrors::fileNotFound());
    QString base = info.fileName();
    if (base.endsWith(kSuffix))
        base.chop(kSuffix.size());
    base += QStringLiteral("-kept-") + info.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(base);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.dir().filePath(base + QLatin1Char('-') + QString::number(n));
    // QFile::rename never replaces an existing file.
    QFile f(file);
    if (!f.rename(target))
        return fail(error, fileerrors::accessDenied());
    release(file);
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
