#pragma once

#include <QDateTime>
#include <QString>

// What the window says about autosave and recovery, in German as the
// operator reads it.
namespace recoverytexts {

// The question at start for a recovery file left by a run that did not end
// cleanly: "Das Programm wurde nicht ordentlich beendet. Ungesicherte
// Änderungen vom dd.MM.yyyy HH:mm wiederherstellen?" with the time the
// state was taken, in local time.
QString restoreQuestion(const QDateTime &taken);

// Reported when a recovery file cannot be read; it has been kept aside
// under keptName (its file name only) and the program starts as usual.
QString damagedFile(const QString &reason, const QString &keptName);

// The status line's note, shown once, when the recovery file cannot be
// written; the program goes on.
QString autosaveFailed(const QString &reason);

// Why a recovery file cannot be read (parseSnapshot's messages).
QString notARecoveryFile(); // "Keine Wiederherstellungsdatei"
QString otherVersion();     // "Wiederherstellungsdatei einer anderen Programmversion"
QString cutShort();         // "Wiederherstellungsdatei unvollständig"
QString damaged();          // "Wiederherstellungsdatei beschädigt"

} // namespace recoverytexts
