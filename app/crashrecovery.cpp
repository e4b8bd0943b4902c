#include "crashrecovery.h"

#include "recoverytexts.h"
#include "snapshot.h"
#include "userdialogs.h"

#include <QDateTime>
#include <QFileInfo>
#include <QWidget>

CrashRecovery::CrashRecovery(ConcertDocument &document, UserDialogs &dialogs, const QString &folder, QWidget *window)
    : QObject(window)
    , m_document(document)
    , m_dialogs(dialogs)
    , m_window(window)
    , m_store(folder.isEmpty() ? RecoveryStore::defaultFolder() : folder)
    , m_timer([this] { writeNow(); })
{
    connect(&m_document, &ConcertDocument::changed, this, &CrashRecovery::changed);
}

void CrashRecovery::changed(const DocumentChange &change)
{
    // A concert in a database is safe on its server with every step: no
    // snapshot, and nothing of a file concert before it to offer later.
    if (m_document.isShared()) {
        discard();
        return;
    }
    // A change of the current visitor alone, or a save, loses nothing; only
    // what is not in the concert's file yet is worth a recovery file.
    if (change.what & ~(DocumentChange::Current | DocumentChange::File))
        m_timer.changed();
}

void CrashRecovery::writeNow()
{
    // Back at what the concert's file holds (saved, or every change undone),
    // or in a database: nothing to recover, and nothing to offer at the next start.
    if (!m_document.hasUnsavedChanges() || m_document.isShared()) {
        m_store.discard();
        return;
    }
    RecoverySnapshot snapshot;
    snapshot.data = m_document.serialized();
    for (int k = 1; k <= 3; ++k)
        snapshot.prices[std::size_t(k - 1)] = m_document.categoryPrice(k);
    snapshot.variant = m_document.variant();
    snapshot.title1 = m_document.title1();
    snapshot.title2 = m_document.title2();
    // Absolute: the next start may begin in another folder.
    snapshot.fileName = m_document.fileName().isEmpty() ? QString()
                                                        : QFileInfo(m_document.fileName()).absoluteFilePath();
    if (!snapshot.fileName.isEmpty())
        snapshot.fileFingerprint = m_document.knownFiles().value(QFileInfo(snapshot.fileName).absoluteFilePath());
    snapshot.taken = QDateTime::currentDateTime();
    QString error;
    if (m_store.write(snapshot, &error)) {
        m_failureReported = false;
        return;
    }
    // Said once; the program goes on, and says it again only after a write
    // has worked in between.
    if (!m_failureReported)
        emit statusMessage(recoverytexts::autosaveFailed(error));
    m_failureReported = true;
}

void CrashRecovery::flushNow()
{
    m_timer.flushNow();
}

void CrashRecovery::discard()
{
    m_timer.cancel();
    m_store.discard();
}

bool CrashRecovery::offerLeftovers()
{
    bool restored = false;
    for (const QString &file : m_store.leftovers()) {
        RecoverySnapshot snapshot;
        QString error;
        QString kept;
        if (!m_store.load(file, &snapshot, &error)) {
            QString ignored;
            m_store.keepAside(file, &kept, &ignored);
            m_dialogs.error(m_window, recoverytexts::damagedFile(error, QFileInfo(kept).fileName()));
            continue;
        }
        if (restored || !m_dialogs.confirm(m_window, recoverytexts::restoreQuestion(snapshot.taken))) {
            QString ignored;
            m_store.keepAside(file, &kept, &ignored); // nothing is deleted on a "Nein"
            continue;
        }
        BookingState state;
        state.variant = snapshot.variant;
        state.categoryPrices = snapshot.prices;
        if (!restoreSnapshotData(snapshot, state.visitors, state.seats, &error, &state.concertId,
                                 &state.doorSales)) {
            QString ignored;
            m_store.keepAside(file, &kept, &ignored);
            m_dialogs.error(m_window, recoverytexts::damagedFile(error, QFileInfo(kept).fileName()));
            continue;
        }
        state.currentIndex = int(state.visitors.size()) - 1;
        QHash<QString, QByteArray> known;
        if (!snapshot.fileName.isEmpty() && !snapshot.fileFingerprint.isEmpty())
            known.insert(QFileInfo(snapshot.fileName).absoluteFilePath(), snapshot.fileFingerprint);
        m_document.restore(state, snapshot.title1, snapshot.title2, snapshot.fileName, known);
        m_store.adopt(file, &error);
        m_timer.cancel();
        restored = true;
    }
    return restored;
}
