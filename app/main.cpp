#include "bookingmodel.h"
#include "firstpaint.h"
#include "germantranslation.h"
#include "tformmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installGermanQtTranslation(app);
    // Names the folders of the settings and of the recovery files.
    QCoreApplication::setOrganizationName(QStringLiteral("Auenkapelle"));
    QCoreApplication::setApplicationName(QStringLiteral("Platzverwaltung"));

    BookingModel model;
    TFormMain FormMain(model);
    FormMain.show();
    quitAfterFirstPaintIfAsked(&FormMain);
    FormMain.offerRecovery();
    return app.exec();
}
