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
// A file whose byte order mark promises UTF-8 or UTF-16 but whose bytes are not.
QString unreadableEncoding(); // "Die Datei ist weder als Windows-1252 noch als UTF-8 oder UTF-16 lesbar"

// A path that names no regular file (a folder, a pipe, a device, a socket)
// where only a regular file may be read or written: "„<name>“ ist keine
// gewöhnliche Datei".
QString notRegularFile(const QString &name);
// A file larger than the program reads: "„<name>“ ist zu groß (<size>;
// höchstens <limit>)", sizes in MB or GB with a decimal comma.
QString tooLarge(const QString &name, qint64 size, qint64 limit);
// "12,3 MB", "1,0 GB", "512 Bytes".
QString sizeText(qint64 bytes);

// The message for an operating-system error number.
QString fromErrno(int err);

// The error box appends a full stop unless the message already ends in one
// or in a character of lower code (a blank, ')' and the like).
QString withFullStop(const QString &message);

} // namespace fileerrors
