#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A working directory of its own holding the ticket template, as the running
// program has one: tickets are painted from it whenever a visitor is shown.
struct WorkingDirWithTemplate
{
    QTemporaryDir dir;
    QString previous = QDir::currentPath();

    bool enter()
    {
        return dir.isValid()
               && QFile::copy(QStringLiteral(PV_ASSETS_DIR "/EKarteLeer.jpg"), dir.filePath("EKarteLeer.jpg"))
               && QDir::setCurrent(dir.path());
    }
    ~WorkingDirWithTemplate() { QDir::setCurrent(previous); }
};

inline QByteArray corpusFile(const QString &name)
{
    QFile f(QStringLiteral(PV_CORPUS_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
