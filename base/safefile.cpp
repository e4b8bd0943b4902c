#include "safefile.h"

#include "fileerrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool failErrno(QString *error, int err)
{
    return fail(error, fileerrors::fromErrno(err != 0 ? err : EIO));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// What is at path itself (a link is not followed): false when nothing is.
bool lookAt(const QString &path, struct stat *st, int *err)
{
    if (::lstat(encoded(path).constData(), st) == 0)
        return true;
    *err = errno;
    return false;
}

bool isSpecial(mode_t mode)
{
    return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode);
}

// A name beside target that no file has yet, for a temporary or a parked
// file: hidden, and short enough for any folder.
QString unusedNameBeside(const QString &target, const char *kind)
{
    const QString name = nameOf(target).left(180);
    const QString folder = folderOf(target);
    for (;;) {
        const QString candidate = folder + QStringLiteral("/.%1.%2-%3")
                                               .arg(name, QLatin1String(kind))
                                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        struct stat st;
        int err = 0;
        if (!lookAt(candidate, &st, &err))
            return candidate;
    }
}

bool writeAll(int fd, const QByteArray &bytes, int *err)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(qMin<qsizetype>(left, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Writes bytes into a new file beside target (created exclusively, so no
// link or other file there is ever opened) and makes sure they reached the
// disk. mode, when not 0, becomes the file's permissions; otherwise the
// usual ones for a new file. On success *temp names the file.
bool writeTemporary(const QString &target, const QByteArray &bytes, mode_t mode, QString *temp, QString *error)
{
    int fd = -1;
    QString name;
    for (int attempt = 0; fd < 0; ++attempt) {
        name = unusedNameBeside(target, "neu");
        fd = ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            // A folder that is still there but takes no new file (the working
            // folder removed while the program runs) is no missing file.
            struct stat st;
            if (errno == ENOENT && ::stat(encoded(folderOf(target)).constData(), &st) == 0)
                return fail(error, fileerrors::accessDenied());
            return failErrno(error, errno);
        }
    }
    int err = 0;
    bool ok = writeAll(fd, bytes, &err);
    if (ok && mode != 0 && ::fchmod(fd, mode & 07777) != 0)
        ok = false, err = errno;
    if (ok && ::fsync(fd) != 0)
        ok = false, err = errno;
    if (::close(fd) != 0 && ok)
        ok = false, err = errno;
    if (!ok) {
        ::unlink(encoded(name).constData());
        return failErrno(error, err);
    }
    *temp = name;
    return true;
}

// The folder's entry for a renamed file reaches the disk too; where a folder
// cannot be synced the rename has still happened, so this is best effort.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(encoded(folderOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renamePath(const QString &from, const QString &to, int *err)
{
    if (std::rename(encoded(from).constData(), encoded(to).constData()) == 0)
        return true;
    *err = errno;
    return false;
}

// The file a name leads to when it is a symbolic link (a chain is
// followed to its end, which need not exist yet); the name itself otherwise.
QString followLinks(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        int err = 0;
        if (!lookAt(current, &st, &err) || !S_ISLNK(st.st_mode))
            return current;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(encoded(current).constData(), buffer, sizeof buffer - 1);
        if (n <= 0)
            return current;
        const QString target = QFile::decodeName(QByteArray(buffer, n));
        current = target.startsWith(QLatin1Char('/')) ? target : folderOf(current) + QLatin1Char('/') + target;
    }
    return current; // a loop: opening it reports the loop
}

} // namespace

int openRegularFileForReading(const QString &path, qint64 *size, QString *error, Links links)
{
    if (path.isEmpty()) {
        fail(error, fileerrors::invalidFileName());
        return -1;
    }
    const QByteArray name = encoded(path);
    // Looked at before opening: a pipe is never opened, and a device never read.
    struct stat st;
    const bool follow = links == Links::Follow;
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) {
        failErrno(error, errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        fail(error, fileerrors::notRegularFile(nameOf(path)));
        return -1;
    }
    // Something else may have taken its place since: O_NONBLOCK keeps a pipe
    // from blocking the opening, and the second look refuses it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ELOOP && !follow)
            fail(error, fileerrors::notRegularFile(nameOf(path)));
        else
            failErrno(error, errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(error, fileerrors::notRegularFile(nameOf(path)));
        return -1;
    }
    if (size)
        *size = qint64(st.st_size);
    return fd;
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error, qint64 maxSize, Links links)
{
    qint64 size = 0;
    const int fd = openRegularFileForReading(path, &size, error, links);
    if (fd < 0)
        return false;
    if (size > maxSize) {
        ::close(fd);
        return fail(error, fileerrors::tooLarge(nameOf(path), size, maxSize));
    }
    // The file may grow while it is read: never more than the limit is taken.
    QByteArray data;
    data.reserve(qsizetype(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return failErrno(error, err);
        }
        if (n == 0)
            break;
        if (data.size() + n > maxSize) {
            ::close(fd);
            return fail(error, fileerrors::tooLarge(nameOf(path), data.size() + n, maxSize));
        }
        data.append(buffer, n);
    }
    ::close(fd);
    *bytes = std::move(data);
    return true;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    if (path.isEmpty())
        return fail(error, fileerrors::invalidFileName());
    struct stat st;
    int err = 0;
    mode_t mode = 0;
    if (lookAt(path, &st, &err)) {
        if (S_ISDIR(st.st_mode))
            return fail(error, fileerrors::accessDenied());
        if (isSpecial(st.st_mode))
            return fail(error, fileerrors::notRegularFile(nameOf(path)));
        if (S_ISREG(st.st_mode))
            mode = st.st_mode; // a link gets the permissions of a new file
    } else if (err != ENOENT) {
        return failErrno(error, err);
    }
    QString temp;
    if (!writeTemporary(path, bytes, mode, &temp, error))
        return false;
    // rename() replaces a link itself, never the file it leads to.
    if (!renamePath(temp, path, &err)) {
        ::unlink(encoded(temp).constData());
        return failErrno(error, err);
    }
    syncFolderOf(path);
    return true;
}

QString backupPath(const QString &path)
{
    return path + QStringLiteral(".bak");
}

bool writeFileKeepingBackup(const QString &path, const QByteArray &bytes, QString *error)
{
    if (path.isEmpty())
        return fail(error, fileerrors::invalidFileName());
    const QString target = followLinks(path);
    struct stat st;
    int err = 0;
    if (!lookAt(target, &st, &err)) {
        if (err != ENOENT)
            return failErrno(error, err);
        return writeFileSafely(target, bytes, error); // a first save: no backup
    }
    if (S_ISDIR(st.st_mode))
        return fail(error, fileerrors::accessDenied());
    // A device (a slip of "/dev/null" in "Dateiname") would take the bytes
    // and keep none of them, and the concert would count as saved.
    if (!S_ISREG(st.st_mode))
        return fail(error, fileerrors::notRegularFile(nameOf(path)));

    const QString backup = backupPath(path);
    const auto backupFailed = [&](const QString &why) {
        return fail(error, QStringLiteral("Sicherungskopie „%1“: %2").arg(nameOf(backup), why));
    };
    QByteArray old;
    QString why;
    if (!readWholeFile(target, &old, &why))
        return backupFailed(why);
    if (old == bytes)
        return true;

    struct stat bst;
    const bool hadBackup = lookAt(backup, &bst, &err);
    if (hadBackup && S_ISDIR(bst.st_mode))
        return backupFailed(fileerrors::accessDenied());
    if (hadBackup && isSpecial(bst.st_mode))
        return fail(error, QStringLiteral("Sicherungskopie „%1“ ist keine gewöhnliche Datei").arg(nameOf(backup)));
    if (!hadBackup && err != ENOENT)
        return backupFailed(fileerrors::fromErrno(err));

    // 1. The new bytes, complete on disk, beside the file they replace.
    QString fresh;
    if (!writeTemporary(target, bytes, st.st_mode, &fresh, error))
        return false;
    const auto dropFresh = [&] { ::unlink(encoded(fresh).constData()); };

    // 2. The old backup (or a link in its place) is parked, to come back
    //    should a later step fail.
    QString parked;
    if (hadBackup) {
        parked = unusedNameBeside(backup, "alt");
        if (!renamePath(backup, parked, &err)) {
            dropFresh();
            return backupFailed(fileerrors::fromErrno(err));
        }
    }
    const auto restoreBackup = [&] {
        ::unlink(encoded(backup).constData());
        if (!parked.isEmpty())
            renamePath(parked, backup, &err);
    };

    // 3. The old file becomes the backup: a second name for the same bytes
    //    needs no room on the disk; across file systems, or where a folder
    //    takes no second names, a copy is written.
    if (::link(encoded(target).constData(), encoded(backup).constData()) != 0) {
        QString copy;
        if (!writeTemporary(backup, old, st.st_mode, &copy, &why)) {
            restoreBackup();
            dropFresh();
            return backupFailed(why);
        }
        if (!renamePath(copy, backup, &err)) {
            ::unlink(encoded(copy).constData());
            restoreBackup();
            dropFresh();
            return backupFailed(fileerrors::fromErrno(err));
        }
    }

    // 4. The new file takes the old one's place in one step.
    if (!renamePath(fresh, target, &err)) {
        const int renameErr = err;
        restoreBackup();
        dropFresh();
        return failErrno(error, renameErr);
    }
    if (!parked.isEmpty())
        ::unlink(encoded(parked).constData());
    syncFolderOf(target);
    if (folderOf(backup) != folderOf(target))
        syncFolderOf(backup);
    return true;
}
