#include "commandline.h"
#include "concertdocument.h"
#include "concertactions.h"
#include "fileerrors.h"
#include "firstpaint.h"
#include "germantranslation.h"
#include "programdata.h"
#include "programfolders.h"
#include "sansface.h"
#include "tformmain.h"
#include "visitorpage.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Help, version and refusals go to the terminal, without a window.
int answer(const CommandLine &line)
{
    const QByteArray text = line.text.toLocal8Bit();
    std::fputs(text.constData(), line.action == CommandLine::Refuse ? stderr : stdout);
    return line.action == CommandLine::Refuse ? 2 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A relative file name on the command line means the folder the program
    // was started in, before it moves to its working folder.
    const QString startFolder = QDir::currentPath();
    {
        const CommandLine early = parseCommandLine(argumentsOf(argc, argv), startFolder);
        if (early.action == CommandLine::ShowHelp || early.action == CommandLine::ShowVersion)
            return answer(early);
    }

    QApplication app(argc, argv);
    // Qt's own options are gone now; whatever else is unknown is refused.
    const CommandLine line = parseCommandLine(QCoreApplication::arguments(), startFolder);
    if (line.action != CommandLine::Start)
        return answer(line);

    // Where the settings (the window size of the last run) and the recovery
    // files are kept.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Auenkapelle"));
    QCoreApplication::setApplicationName(QStringLiteral("Platzverwaltung"));
    QCoreApplication::setApplicationVersion(programVersion());
    // The desktop matches the window to its menu entry and icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.auenkapelle.Platzverwaltung"));
    installGermanQtTranslation(app);
    // The dialogs in the program's face too, at the desktop's size.
    QFont face = QApplication::font();
    face.setFamilies(sansface::families());
    QApplication::setFont(face);

    // The program's relative names (the data file, "Tabelle.txt", the
    // ticket template, the file chooser's first folder) mean its working
    // folder.
    const QString dataFolder = programfolders::dataFolder(QCoreApplication::applicationDirPath());
    setProgramDataFolder(dataFolder);
    QString workFolder = programfolders::workingFolder(
        startFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString folderError;
    if (!programfolders::prepare(workFolder, dataFolder, &folderError))
        workFolder = startFolder;
    QDir::setCurrent(workFolder);

    ConcertDocument model;
    TFormMain FormMain(model);
    FormMain.show();
    quitAfterFirstPaintIfAsked(&FormMain);
    if (!folderError.isEmpty()) {
        QMessageBox::warning(&FormMain, QStringLiteral("Platzverwaltung"),
                             fileerrors::withFullStop(folderError)
                                 + QStringLiteral(" Die Dateien werden im Ordner %1 gelesen und geschrieben.")
                                       .arg(QDir::toNativeSeparators(workFolder)));
    }
    FormMain.offerRecovery();
    // A file handed over by the file manager is read as "Daten lesen" would.
    if (!line.file.isEmpty()) {
        FormMain.visitors->setFileName(line.file);
        FormMain.actions->readData();
    }
    return app.exec();
}
