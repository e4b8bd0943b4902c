#pragma once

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
    // running program is never listed.
    QStringList leftovers();

    // Reads a recovery file; false with a German message in *error when it is
    // damaged, of another version, cut short, or its data do not read.
    bool load(const QString &file, RecoverySnapshot *snapshot, QString *error) const;

    // Renames a listed leftover to "<its name without .recovery>-kept-yyyyMMdd-HHmmss" (its own
    // time, local) so it is never offered again; nothing is deleted. Used
    // after "Nein" and for a damaged file. *keptPath gets the new path.
    bool keepAside(const QString &file, QString *keptPath, QString *error);

    // After "Ja": the listed leftover becomes this copy's own file (renamed
    // over it), so the restored state stays safe until the next write.
    bool adopt(const QString &file, QString *error);

private:
    bool ensureLocked(QString *error);
    void release(const QString &file);

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::map<QString, std::unique_ptr<QLockFile>> m_claimed;
};
