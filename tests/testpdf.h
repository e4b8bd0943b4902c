#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

// Number of pages in a PDF written by Qt, counted from its page objects;
// -1 when the file cannot be read.
inline int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next())
        ++count;
    return count;
}

// The text of a PDF in reading order, blanks collapsed, as pdftotext reads
// it; empty when it cannot be read.
inline QString pdfRawText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}
