/*
 * Decides which folder the program works in and where its ticket template comes from, by looking
 * for two known files in a folder. A folder counts as prepared when either file sits in it as
 * something other than a directory. workingFolder keeps the start folder in that case and
 * otherwise points below the documents folder. prepare creates that folder once and seeds it with
 * the example data; ticketTemplate falls back from the working folder to the data folder;
 * dataFolder chooses between paths fixed at build time.
 */
#include "programfolders.h"

#include "fileerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace programfolders {

QString templateFileName()
{
    return QStringLiteral("EKarteLeer.jpg");
}

QString exampleDataFileName()
{
    return QStringLiteral("Beispieldaten.csv");
}

QString ownFolderName()
{
    return QStringLiteral("Platzverwaltung");
}

namespace {

bool isFileIn(const QString &folder, const QString &name)
{
    // An empty path is turned away here because QDir with an empty path means the current
    // directory, so the file would otherwise be looked for wherever the process runs.
    if (folder.isEmpty())
        return false;
    const QFileInfo info(QDir(folder).filePath(name));
    // A directory that carries the file's name does not count as the file.
    return info.exists() && !info.isDir();
}

} // namespace

bool isPrepared(const QString &folder)
{
    return isFileIn(folder, templateFileName()) || isFileIn(folder, exampleDataFileName());
}

QString workingFolder(const QString &startFolder, const QString &documentsFolder)
{
    // Example: a start folder holding only the example data is prepared and kept; with no
    // documents folder the start folder is kept even when it is unprepared.
    if (isPrepared(startFolder) || documentsFolder.isEmpty())
        return startFolder;
    return QDir(documentsFolder).filePath(ownFolderName());
}

bool prepare(const QString &folder, const QString &dataFolder, QString *error)
{
    const QFileInfo info(folder);
    // An existing directory is accepted untouched, so the example data is copied only when the
    // folder is first created.
    if (info.isDir())
        return true;
    // Cleared so that a value left by an earlier call is not reported as mkpath's reason.
    errno = 0;
    // A path that exists but is no directory cannot become the folder, and mkpath is not tried on
    // it.
    if (info.exists() || !QDir().mkpath(folder)) {
        // mkpath says no more than that it failed; errno tells why.
        const int reason = errno;
        if (error) {
            *error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden. %2")
                         .arg(QDir::toNativeSeparators(info.absoluteFilePath()),
                              info.exists() ? fileerrors::accessDenied()
                              : reason != 0 ? fileerrors::fromErrno(reason)
                                            : fileerrors::accessDenied());
        }
        return false;
    }
    // A missing example is no reason to refuse the folder: the program
    // works without it.
    if (isFileIn(dataFolder, exampleDataFileName())) {
        const QString copy = QDir(folder).filePath(exampleDataFileName());
        // A failed copy is ignored; a successful one gets owner read-write and read-only for group
        // and others.
        if (QFile::copy(QDir(dataFolder).filePath(exampleDataFileName()), copy))
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

QString ticketTemplate(const QString &workingFolder, const QString &dataFolder)
{
    const QString own = QDir(workingFolder).filePath(templateFileName());
    if (!isFileIn(workingFolder, templateFileName()) && isFileIn(dataFolder, templateFileName()))
        return QDir(dataFolder).filePath(templateFileName());
    return own;
}

QString dataFolder(const QString &programFolder)
{
    const QString built = QStringLiteral(PV_BUILD_PROGRAM_DIR);
    // Both paths are compared in canonical form, so links or ".." in either one still match; the
    // source assets are taken only when they are prepared themselves.
    if (!programFolder.isEmpty() && QFileInfo(programFolder).canonicalFilePath() == QFileInfo(built).canonicalFilePath()
        && isPrepared(QStringLiteral(PV_SOURCE_ASSETS_DIR)))
        return QStringLiteral(PV_SOURCE_ASSETS_DIR);
    return QStringLiteral(PV_INSTALLED_DATA_DIR);
}

} // namespace programfolders
