#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A working directory of its own holding the ticket template, as the running
// program has one: tickets are painted from it whenever a visitor is shown.
// The directory before is current again afterwards.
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
