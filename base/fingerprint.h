#pragma once

#include <QByteArray>
#include <QString>

// A short fingerprint of a file's bytes, so that the window can tell the
// bytes it last read from or wrote to a path from a file changed since (by
// another desk, another program or another run).
namespace fingerprint {

// SHA-256 of bytes; never empty.
QByteArray ofBytes(const QByteArray &bytes);

// The fingerprint of the regular file at path; empty when there is none
// (no file, a directory, a pipe, a device) or it cannot be read. A file
// larger than kMaxReadSize is not read: it gets a mark that equals no
// fingerprint of bytes.
QByteArray ofFile(const QString &path);

} // namespace fingerprint
