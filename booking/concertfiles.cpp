/*
 * Keeps the concert's file state (name, saved fingerprint, known files, file identity) in m_now,
 * which readings snapshot and undo restores. Next to it sit run-wide records that undo never rolls
 * back: what was last read or written per path, and the identities made or written. All maps are
 * keyed by absolute path.
 */
#include "concertfiles.h"

#include "fingerprint.h"

#include <QFileInfo>

QString ConcertFiles::absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

void ConcertFiles::takeSnapshot(const Snapshot &w)
{
    m_now.fileName = w.fileName;
    m_now.fileConcertId = w.fileConcertId;
    m_now.knownFiles = w.knownFiles;
    // Each known file takes what this run last read or wrote there, so undoing a reading does not
    // forget a later save.
    for (auto it = m_now.knownFiles.begin(); it != m_now.knownFiles.end(); ++it)
        it.value() = m_written.value(it.key(), it.value());
    const QString file = w.fileName.isEmpty() ? QString() : absolute(w.fileName);
    const QByteArray onDisk = file.isEmpty() ? QByteArray() : m_written.value(file);
    // For example, read F with fingerprint A, save writes B, then the reading is undone. The
    // snapshot knows F as A while m_written holds B, so saved becomes B.
    m_now.savedFingerprint = onDisk.isEmpty() || onDisk == w.knownFiles.value(file) ? w.savedFingerprint : onDisk;
}

void ConcertFiles::remember(const QString &path, const QByteArray &fingerprint)
{
    m_now.knownFiles.insert(absolute(path), fingerprint);
    m_written.insert(absolute(path), fingerprint);
}

bool ConcertFiles::wouldReplaceUnknown(const QString &path) const
{
    const QByteArray onDisk = fingerprint::ofFile(path);
    // A missing file yields an empty fingerprint and no warning. A file never known counts as
    // unknown.
    return !onDisk.isEmpty() && onDisk != m_now.knownFiles.value(absolute(path));
}

QString ConcertFiles::madeIdentity() const
{
    return m_now.fileName.isEmpty() ? QString() : m_madeIdentities.value(absolute(m_now.fileName));
}

void ConcertFiles::rememberMadeIdentity(const QString &identity)
{
    if (!m_now.fileName.isEmpty())
        m_madeIdentities.insert(absolute(m_now.fileName), identity);
}

void ConcertFiles::forgetMadeIdentity(const QString &identity)
{
    // Every path holding this identity drops it, not only the concert's own file.
    for (auto it = m_madeIdentities.begin(); it != m_madeIdentities.end();)
        it = it.value() == identity ? m_madeIdentities.erase(it) : std::next(it);
}

void ConcertFiles::rememberWrittenIdentity(const QString &path, const QString &identity)
{
    m_writtenIdentities.insert(absolute(path), identity);
}

QString ConcertFiles::writtenIdentity() const
{
    return m_now.fileName.isEmpty() ? QString() : m_writtenIdentities.value(absolute(m_now.fileName));
}
