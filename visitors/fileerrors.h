#pragma once

#include <QByteArray>
#include <QString>

// The file layer's messages, in German as the operator sees them.
namespace fileerrors {

QString fileNotFound();        // "Datei nicht gefunden"
QString invalidFileName();     // "Ungültiger Dateiname"
QString tooManyOpenFiles();    // "Zu viele geöffnete Dateien"
QString accessDenied();        // "Dateizugriff verweigert"
QString readBeyondEnd();       // "Versuch hinter dem Dateiende zu lesen"
QString diskFull();            // "Zu wenig Speicherplatz"
QString invalidNumericInput(); // "Ungültige numerische Eingabe"
QString ioError(int code);     // "E/A-Fehler %d"
QString invalidFloat(const QString &text); // "'%s' ist kein gültiger Gleitkommawert"

// The message for an operating-system error number.
QString fromErrno(int err);

// The error box appends a full stop unless the message already ends in one
// or in a character of lower code (a blank, ')' and the like).
QString withFullStop(const QString &message);

} // namespace fileerrors

// Writes the whole file or nothing: the bytes go to a temporary file beside
// the target, which replaces the target only after every byte reached the
// disk. On failure the old file stays as it was and *error holds the message.
// A target that exists but is no regular file (a device such as /dev/full)
// is written directly, since it cannot be replaced.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error);

// Reads a whole file; on failure *error holds the message.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error);
