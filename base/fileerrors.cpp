#include "fileerrors.h"

#include <cerrno>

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
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return diskFull();
    default: return ioError(err);
    }
}

QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() <= u'.')
        return message;
    return message + QLatin1Char('.');
}

} // namespace fileerrors
