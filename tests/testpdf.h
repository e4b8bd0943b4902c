#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QRegularExpression>
#include <QString>
#include <QVector>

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

namespace testpdf {

// What pdftotext prints for the file with the given options; empty when the
// tool is missing or fails, and *available tells which.
inline QString pdftotext(const QStringList &options, const QString &path, bool *available = nullptr)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (available)
        *available = !tool.isEmpty();
    if (tool.isEmpty())
        return QString();
    QProcess proc;
    proc.start(tool, options + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                           QStringLiteral("-")});
    if (!proc.waitForFinished(120000) || proc.exitCode() != 0)
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}

} // namespace testpdf

// The text of a PDF laid out line by line as on the page (-layout).
inline QString pdfText(const QString &path, bool *available = nullptr)
{
    return testpdf::pdftotext({QStringLiteral("-layout")}, path, available);
}

// The text of a PDF in reading order, blanks collapsed (-raw).
inline QString pdfRawText(const QString &path)
{
    return testpdf::pdftotext({QStringLiteral("-raw")}, path).simplified();
}

// A font of a PDF as pdffonts lists it: the name without the subset's
// "ABCDEF+" in front, and whether the file carries it.
struct PdfFont
{
    QString name;
    bool embedded = false;
};

// The fonts of a PDF; empty when pdffonts is missing or fails, and
// *available tells which.
inline QVector<PdfFont> pdfFonts(const QString &path, bool *available = nullptr)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (available)
        *available = !tool.isEmpty();
    QVector<PdfFont> fonts;
    if (tool.isEmpty())
        return fonts;
    QProcess proc;
    proc.start(tool, {path});
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0)
        return fonts;
    // Two lines of heading; then name, type words, encoding, and from the
    // end: emb sub uni object-number generation.
    const QStringList lines = QString::fromUtf8(proc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList words = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (words.size() < 7)
            continue;
        fonts.append({words[0].section(u'+', -1), words[words.size() - 5] == QLatin1String("yes")});
    }
    return fonts;
}
