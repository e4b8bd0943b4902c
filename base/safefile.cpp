#include "safefile.h"

#include "fileerrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

// Qt keeps the operating system's error number only in its text, so take it
// right after the failing call; fall back on Qt's own classification.
QString describe(const QFileDevice &f, int err)
{
    if (err != 0)
        return fileerrors::fromErrno(err);
    switch (f.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return fileerrors::accessDenied();
    case QFileDevice::ResourceError: return fileerrors::diskFull();
    case QFileDevice::ReadError: return fileerrors::readBeyondEnd();
    default: return fileerrors::ioError(int(f.error()));
    }
}

// A device such as /dev/full is no file that could be replaced: writing
// through a temporary file would put a regular file in place of the device
// node. There is no old content to keep, so write to it directly.
bool writeDirectly(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = describe(f, errno);
        return false;
    }
    errno = 0;
    if (f.write(bytes) != bytes.size()) {
        const int err = errno;
        if (error)
            *error = describe(f, err);
        return false;
    }
    return true;
}

} // namespace

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = fileerrors::invalidFileName();
        return false;
    }
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = fileerrors::accessDenied();
        return false;
    }
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile())
        return writeDirectly(path, bytes, error);
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = describe(f, errno);
        return false;
    }
    errno = 0;
    // Write and flush explicitly: a failed final buffered write is otherwise
    // not always reported by commit() on a full disk.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const int err = errno;
        if (error)
            *error = describe(f, err);
        f.cancelWriting();
        return false;
    }
    errno = 0;
    if (!f.commit()) {
        if (error)
            *error = describe(f, errno);
        return false;
    }
    return true;
}

QString backupPath(const QString &path)
{
    return path + QStringLiteral(".bak");
}

bool writeFileKeepingBackup(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const QString backup = backupPath(path);
        const auto backupFailed = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("Sicherungskopie „%1“: %2").arg(QFileInfo(backup).fileName(), why);
            return false;
        };
        QByteArray old;
        QString why;
        if (!readWholeFile(path, &old, &why))
            return backupFailed(why);
        if (old == bytes)
            return true;
        if (!writeFileSafely(backup, old, &why))
            return backupFailed(why);
    }
    return writeFileSafely(path, bytes, error);
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    if (path.isEmpty()) {
        if (error)
            *error = fileerrors::invalidFileName();
        return false;
    }
    QFile f(path);
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = fileerrors::accessDenied();
        return false;
    }
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = describe(f, errno);
        return false;
    }
    errno = 0;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = describe(f, errno);
        return false;
    }
    *bytes = std::move(data);
    return true;
}
