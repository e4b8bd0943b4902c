#pragma once

#include "autosavetimer.h"
#include "concertdocument.h"
#include "recoverystore.h"

#include <QObject>

class UserDialogs;

// Keeps the bookings safe between saves: writes the whole state into this
// copy's recovery file about two seconds after each change (at once before
// printing), removes it after a save or a clean end, and at start offers
// what a run that did not end cleanly left behind. A concert in a database
// needs none of it.
class CrashRecovery : public QObject
{
    Q_OBJECT
public:
    CrashRecovery(ConcertDocument &document, UserDialogs &dialogs, const QString &folder, QWidget *window);

    // At start: asks about each recovery file a crashed run left; "Ja"
    // restores it (unsaved), "Nein" keeps it aside. Returns whether a state
    // was restored.
    bool offerLeftovers();
    // Writes a due autosave now (before printing).
    void flushNow();
    // The state is safe elsewhere (saved, or given up on closing).
    void discard();
    QString filePath() const { return m_store.filePath(); }

signals:
    void statusMessage(const QString &text);

private:
    void changed(const DocumentChange &change);
    void writeNow();

    ConcertDocument &m_document;
    UserDialogs &m_dialogs;
    QWidget *m_window;
    RecoveryStore m_store;
    AutosaveTimer m_timer;
    bool m_failureReported = false;
};
