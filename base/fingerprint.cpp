#include "fingerprint.h"

#include "safefile.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

namespace fingerprint {

QByteArray ofBytes(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray ofFile(const QString &path)
{
    // Only regular files are read: a pipe would block, a device such as
    // /dev/zero never ends.
    qint64 size = 0;
    const int fd = openRegularFileForReading(path, &size, nullptr);
    if (fd < 0)
        return QByteArray();
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QByteArray();
    }
    // A file larger than the program would ever read is no file it knows:
    // a mark that no hash can equal, without reading it.
    if (size > kMaxReadSize)
        return QByteArrayLiteral("too large");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result();
}

} // namespace fingerprint
