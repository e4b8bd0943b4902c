#pragma once

#include <QFile>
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
