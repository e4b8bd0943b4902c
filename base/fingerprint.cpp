#include "fingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace fingerprint {

QByteArray ofBytes(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray ofFile(const QString &path)
{
    // A device such as /dev/zero never ends: only regular files are read.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result();
}

} // namespace fingerprint
