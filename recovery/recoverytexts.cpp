/*
 * Builds the German sentences the window shows about autosave and recovery, each from a Qt string
 * literal filled in with QString::arg.
 */
#include "recoverytexts.h"

namespace recoverytexts {

QString restoreQuestion(const QDateTime &taken)
{
    // The time is turned into local time before it is formatted, so a UTC time read from a
    // recovery file shows as the operator's clock read it.
    return QStringLiteral("Das Programm wurde nicht ordentlich beendet. Ungesicherte Änderungen vom %1 "
                          "wiederherstellen?")
        .arg(taken.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

QString damagedFile(const QString &reason, const QString &keptName)
{
    // The two-argument arg fills %1 and %2 in one pass, so a "%2" inside the reason is not
    // replaced by the kept name.
    return QStringLiteral("Die Wiederherstellungsdatei kann nicht gelesen werden (%1). Sie wurde als „%2“ "
                          "aufbewahrt.")
        .arg(reason, keptName);
}

QString autosaveFailed(const QString &reason)
{
    return QStringLiteral("Automatische Sicherung nicht möglich: %1").arg(reason);
}

QString notARecoveryFile() { return QStringLiteral("Keine Wiederherstellungsdatei"); }
QString otherVersion() { return QStringLiteral("Wiederherstellungsdatei einer anderen Programmversion"); }
QString cutShort() { return QStringLiteral("Wiederherstellungsdatei unvollständig"); }
QString damaged() { return QStringLiteral("Wiederherstellungsdatei beschädigt"); }

} // namespace recoverytexts
