#include "bookingmodel.h"
#include "firstpaint.h"
#include "germantranslation.h"
#include "tformmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installGermanQtTranslation(app);

    BookingModel model;
    TFormMain FormMain(model);
    FormMain.show();
    quitAfterFirstPaintIfAsked(&FormMain);
    return app.exec();
}
