#include "concertdocument.h"
#include "firstpaint.h"
#include "germantranslation.h"
#include "sansface.h"
#include "tformmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Where the settings (the window size of the last run) and the recovery
    // files are kept.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Auenkapelle"));
    QCoreApplication::setApplicationName(QStringLiteral("Platzverwaltung"));
    installGermanQtTranslation(app);
    // The dialogs in the program's face too, at the desktop's size.
    QFont face = QApplication::font();
    face.setFamilies(sansface::families());
    QApplication::setFont(face);

    ConcertDocument model;
    TFormMain FormMain(model);
    FormMain.show();
    quitAfterFirstPaintIfAsked(&FormMain);
    FormMain.offerRecovery();
    return app.exec();
}
