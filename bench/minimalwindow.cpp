// The floor of the start-up figure: the least a Qt Widgets program can do
// to show a window of the program's size, 424 x 640, painted once. It ends
// after its first paint the same way the program does when timed.
#include "firstpaint.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class PlainWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PlainWindow window;
    window.resize(424, 640);
    window.show();
    quitAfterFirstPaintIfAsked(&window);
    return app.exec();
}
