#include "appstate.h"
#include "firstpaint.h"
#include "germantranslation.h"
#include "tformmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installGermanQtTranslation(app);

    AppState state;
    TFormMain FormMain(state);
    FormMain.show();
    quitAfterFirstPaintIfAsked(&FormMain);
    return app.exec();
}
