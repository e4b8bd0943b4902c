#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing: the bytes go to a temporary file beside
// the target, which replaces the target only after every byte reached the
// disk. On failure the old file stays as it was and *error holds the message.
// A target that exists but is no regular file (a device such as /dev/full)
// is written directly, since it cannot be replaced.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);

// Reads a whole file; on failure *error holds the message.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error);
