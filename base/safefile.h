#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing: the bytes go to a temporary file beside
// the target, which replaces the target only after every byte reached the
// disk. On failure the old file stays as it was and *error holds the message.
// A target that exists but is no regular file (a device such as /dev/full)
// is written directly, since it cannot be replaced.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);

// The backup kept beside a data file: "<path>.bak".
QString backupPath(const QString &path);

// Like writeFileSafely, but first keeps the bytes the file held until now
// as backupPath(path), written as safely as the file itself, so the last
// version survives a save over the wrong file. When the backup cannot be
// written, the file is not touched and *error says that it was the backup
// that failed: "Sicherungskopie „<name>.bak“: <message>". There is no backup
// when there is no old file, when the target is no regular file (a device is
// written as by writeFileSafely), and when the file already holds exactly
// these bytes: then nothing is written and the backup keeps the version
// before, which a second save of the same state would otherwise lose.
bool writeFileKeepingBackup(const QString &path, const QByteArray &bytes, QString *error);

// Reads a whole file; on failure *error holds the message.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error);
