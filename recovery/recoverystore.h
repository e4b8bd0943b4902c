#pragma once

#include "safefile.h"
#include "snapshot.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The folder of recovery files. Each running copy of the program writes its
// own file there ("pv-<pid>-<random>.recovery") and holds a QLockFile beside
// it ("….recovery.lock") while it runs, so another copy can tell a file of a
// running program from one a crashed run left behind. Nothing here is ever
// deleted except this copy's own file by discard().
class RecoveryStore
{
public:
    // The user's data folder: QStandardPaths::AppDataLocation + "/recovery".
    static QString defaultFolder();

    // Picks this copy's file name; the folder is made on the first write.
    explicit RecoveryStore(const QString &folder = defaultFolder());
    // Lets go of every lock. This copy's file stays unless discard() was
    // called: closing without discard counts as not ending cleanly.
    ~RecoveryStore();

    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    QString folder() const { return m_folder; }
    QString filePath() const { return m_path; } // this copy's recovery file

    // Writes the state safely into this copy's file, making the folder and
    // taking the lock first if needed. False with the file layer's message in
    // *error when the folder cannot be written; the old file then stays whole.
    bool write(const RecoverySnapshot &snapshot, QString *error);

    // Removes this copy's file: after a save, or "Nein" to saving on closing.
    void discard();

    // Recovery files of runs that did not end cleanly: those whose lock is not
    // held by a running program (no lock, or a stale one), oldest first, with
    // full paths. Each listed file is claimed: this store holds its lock until
    // keepAside() or adopt(), so no other copy offers it meanwhile. A file of a
    // running program is never listed. Whatever else carries the name (a
    // link, a pipe, a folder) is listed too, so that load() refuses it and it
    // is kept aside instead of lying in wait; nothing is opened here.
    QStringList leftovers();

    // The largest recovery file read: a data file of the largest size read
    // and room for the few lines around it.
    static constexpr qint64 kMaxFileSize = kMaxReadSize + 1024 * 1024;

    // Reads a recovery file; false with a German message in *error when it is
    // no regular file, too large, damaged, of another version, cut short, or
    // its data do not read (the same checks as a data file's). A leftover
    // listed by leftovers() is first kept aside under its "-kept-" name and
    // comes back only when it reads, to be offered: a crash or a kill while
    // it is read cannot repeat at the next start. One that does not read
    // stays aside; keepAside() then names where.
    bool load(const QString &file, RecoverySnapshot *snapshot, QString *error);

    // Renames a listed leftover to "<its name without .recovery>-kept-yyyyMMdd-HHmmss" (its own
    // time, local) so it is never offered again; nothing is deleted. Used
    // after "Nein" and for a damaged file. *keptPath gets the new path. A
    // link is renamed itself, never the file it leads to.
    bool keepAside(const QString &file, QString *keptPath, QString *error);

    // After "Ja": the listed leftover becomes this copy's own file (renamed
    // over it), so the restored state stays safe until the next write.
    bool adopt(const QString &file, QString *error);

private:
    bool ensureLocked(QString *error);
    void release(const QString &file);
    bool keepAsideClaimed(const QString &file, QString *keptPath, QString *error);

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::map<QString, std::unique_ptr<QLockFile>> m_claimed;
    // Leftovers load() has kept aside, by their old path.
    std::map<QString, QString> m_keptAside;
};
