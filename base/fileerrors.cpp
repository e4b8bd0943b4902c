/*
 * Builds the German messages of the file layer: fixed texts, texts filled in with a name, a number
 * or a size, an errno mapped onto one of them, and a full stop added for the error box.
 */
#include "fileerrors.h"

#include <cerrno>
#include <cmath>

namespace fileerrors {

QString fileNotFound() { return QStringLiteral("Datei nicht gefunden"); }
QString invalidFileName() { return QStringLiteral("Ungültiger Dateiname"); }
QString tooManyOpenFiles() { return QStringLiteral("Zu viele geöffnete Dateien"); }
QString accessDenied() { return QStringLiteral("Dateizugriff verweigert"); }
QString readBeyondEnd() { return QStringLiteral("Versuch hinter dem Dateiende zu lesen"); }
QString diskFull() { return QStringLiteral("Zu wenig Speicherplatz"); }
QString invalidNumericInput() { return QStringLiteral("Ungültige numerische Eingabe"); }
QString ioError(int code) { return QStringLiteral("E/A-Fehler %1").arg(code); }
QString invalidFloat(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text);
}

QString unreadableEncoding()
{
    return QStringLiteral("Die Datei ist weder als Windows-1252 noch als UTF-8 oder UTF-16 lesbar");
}

QString notRegularFile(const QString &name)
{
    return QStringLiteral("„%1“ ist keine gewöhnliche Datei").arg(name);
}

QString sizeText(qint64 bytes)
{
    constexpr double MB = 1024.0 * 1024.0;
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 Bytes").arg(bytes);
    // Gigabytes start at 1024³ bytes. Between 1 MiB and that, the unit is MB: 1572864 bytes is 1.5
    // MiB and shows as "1,5 MB".
    const bool giga = bytes >= qint64(1024) * 1024 * 1024;
    // Exactly 1073741824 bytes gives a value of 1.0, which prints as "1 GB". Other values keep one
    // decimal, written with a comma.
    const double value = double(bytes) / (giga ? MB * 1024.0 : MB);
    // Whole sizes without a decimal: "64 MB".
    const QString number = value == std::floor(value) ? QString::number(qint64(value))
                                                       : QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    return number + (giga ? QStringLiteral(" GB") : QStringLiteral(" MB"));
}

QString tooLarge(const QString &name, qint64 size, qint64 limit)
{
    return QStringLiteral("„%1“ ist zu groß (%2; höchstens %3)").arg(name, sizeText(size), sizeText(limit));
}

QString fromErrno(int err)
{
    switch (err) {
    case ENOENT: return fileNotFound();
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL:
    case ELOOP: return invalidFileName();
    case EMFILE:
    case ENFILE: return tooManyOpenFiles();
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return accessDenied();
    // A full disk, an exceeded quota (where the platform defines EDQUOT) and a file over its size
    // limit all read as too little space.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return diskFull();
    // Any other number appears as itself in "E/A-Fehler n".
    default: return ioError(err);
    }
}

QString withFullStop(const QString &message)
{
    // Codes up to '.' cover a blank, '!', ')', ',', '-' and '.' itself. "Fehler" becomes
    // "Fehler.", and an empty message becomes just ".".
    if (!message.isEmpty() && message.back().unicode() <= u'.')
        return message;
    return message + QLatin1Char('.');
}

} // namespace fileerrors
