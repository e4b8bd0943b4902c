#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// What the concert knows of files: its own file (read or saved last), the
// fingerprint of the bytes it was saved or read with, the identity that
// file holds, what this run last read from or wrote to each file, and the
// identities made for the tickets of a file not saved since.
class ConcertFiles
{
public:
    // What a reading replaces and undoing it gives back.
    struct Snapshot
    {
        QString fileName;
        QByteArray savedFingerprint;
        QHash<QString, QByteArray> knownFiles; // absolute path -> fingerprint
        QString fileConcertId;
    };

    static QString absolute(const QString &path);

    QString fileName() const { return m_now.fileName; }
    void setFileName(const QString &path) { m_now.fileName = path; }
    QByteArray savedFingerprint() const { return m_now.savedFingerprint; }
    void setSavedFingerprint(const QByteArray &fingerprint) { m_now.savedFingerprint = fingerprint; }
    QString fileConcertId() const { return m_now.fileConcertId; }
    void setFileConcertId(const QString &id) { m_now.fileConcertId = id; }
    QHash<QString, QByteArray> knownFiles() const { return m_now.knownFiles; }
    void setKnownFiles(const QHash<QString, QByteArray> &known) { m_now.knownFiles = known; }
    // The fingerprint this run knows of the file (absolute path), if any.
    QByteArray known(const QString &path) const { return m_now.knownFiles.value(absolute(path)); }

    Snapshot snapshot() const { return m_now; }
    // Back to a snapshot: files known then are known as they are now (a
    // save since wrote other bytes than the reading found), and saved is
    // what the concert's file holds: as then, unless this run wrote it since.
    void takeSnapshot(const Snapshot &snapshot);

    // The bytes with this fingerprint were just read from or written to path.
    void remember(const QString &path, const QByteArray &fingerprint);
    // Whether saving to path would replace bytes this run has not read or
    // written there (or that changed on disk since).
    bool wouldReplaceUnknown(const QString &path) const;

    // The identity made for the tickets of the concert's file in this run,
    // while the file does not hold it; empty when none.
    QString madeIdentity() const;
    void rememberMadeIdentity(const QString &identity);
    // The identity is in a file now: the file its tickets were printed from,
    // read again, is another concert.
    void forgetMadeIdentity(const QString &identity);
    // The identity this run wrote into path; a reading of the file from
    // before then, undone and redone, takes it: the file holds it now, and
    // the tickets printed since carry it.
    void rememberWrittenIdentity(const QString &path, const QString &identity);
    QString writtenIdentity() const;

private:
    Snapshot m_now;
    // What this run last read from or wrote to each file, whatever was
    // undone since: undo gives back what was known, never what is on disk.
    QHash<QString, QByteArray> m_written;
    QHash<QString, QString> m_madeIdentities; // absolute path -> identity
    QHash<QString, QString> m_writtenIdentities; // absolute path -> identity
};
