#pragma once

#include <QByteArray>
#include <QString>

// The largest file the program reads whole: far above any real list
// (100,000 visitors take 6 MB), far below what would exhaust the memory.
inline constexpr qint64 kMaxReadSize = qint64(64) * 1024 * 1024;

// Writes a file the program names itself (a backup, a recovery file, an
// export) whole or not at all: the bytes go to a new temporary file beside
// the target, which replaces the target only after every byte reached the
// disk. On failure the old file stays as it was and *error holds the message.
// Never writes through a symbolic link: a link in the target's place is
// replaced by a regular file, and its target is neither created nor changed.
// A pipe, socket or device in its place is refused ("… ist keine gewöhnliche
// Datei"), a folder with "Dateizugriff verweigert".
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);

// The backup kept beside a data file: "<path>.bak".
QString backupPath(const QString &path);

// Saves the data file the operator named. The name may be a symbolic link:
// then the file it leads to is replaced, as the operator meant. The bytes
// the file held until now are kept as backupPath(path), which is never
// written through a link either. The steps: the new bytes go to a temporary
// file first; then the old backup is moved out of the way, the old file
// becomes the backup and the new file takes its place; a step that fails
// undoes the ones before, so a failed save leaves the file and its backup
// exactly as they were. When the backup cannot be made, *error says that it
// was the backup: "Sicherungskopie „<name>.bak“: <message>". There is no
// backup when there is no old file, and none is made when the file already
// holds exactly these bytes: then nothing is written and the backup keeps
// the version before, which a second save of the same state would otherwise
// lose. A character device in the file's place (such as /dev/full) is
// written directly, since it cannot be replaced; a pipe or socket is refused.
bool writeFileKeepingBackup(const QString &path, const QByteArray &bytes, QString *error);

// Reads a whole regular file (through a link, when the name is one). Anything
// else is refused before it is opened for reading: "„<name>“ ist keine
// gewöhnliche Datei", and a file above maxSize bytes with "„<name>“ ist zu
// groß (…)". On failure *error holds the message and *bytes is unchanged.
// With Links::Refuse a symbolic link counts as no regular file either: for
// the program's own folders, where a link was put by someone else.
enum class Links { Follow, Refuse };
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error, qint64 maxSize = kMaxReadSize,
                   Links links = Links::Follow);

// Opens a regular file for reading without ever blocking (a pipe put in its
// place between the look and the opening is refused, not waited on): the
// file descriptor, or -1 with the message in *error. *size gets its size.
int openRegularFileForReading(const QString &path, qint64 *size, QString *error, Links links = Links::Follow);
