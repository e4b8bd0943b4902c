#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// The text of a PDF as pdftotext reads it, laid out line by line as on the
// page (-layout); an empty string when pdftotext is missing or fails, and
// *available tells which.
inline QString pdfText(const QString &path, bool *available = nullptr)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (available)
        *available = !tool.isEmpty();
    if (tool.isEmpty())
        return QString();
    QProcess proc;
    proc.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                      QStringLiteral("-")});
    if (!proc.waitForFinished(120000) || proc.exitCode() != 0)
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}
