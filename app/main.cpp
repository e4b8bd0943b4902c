#include "appstate.h"
#include "tformmain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    // Qt's own buttons and dialogs speak German too ("Ja", "Nein", ...).
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtGerman);

    AppState state;
    TFormMain FormMain(state);
    FormMain.show();
    return app.exec();
}
