// Draws the floor plan of the nave shown under the seats: a black line
// drawing on white, 794 x 1123 pixels, with transparent side strips.
// Usage: drawfloorplan <output.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "floorplanshape.h"

static void pillar(QPainter &p, const QRect &r)
{
    p.save();
    p.setPen(QPen(Qt::black, floorplan::OutlineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    // diagonal hatching, clipped to the pillar
    p.setClipRect(r);
    p.setPen(QPen(Qt::black, floorplan::HatchWidth));
    for (int d = -r.height(); d < r.width(); d += floorplan::HatchStep)
        p.drawLine(r.left() + d, r.bottom(), r.left() + d + r.height(), r.top());
    p.restore();
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QImage img(794, 1123, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(43, 0, 751 - 43, 1123), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);

    for (const QRect &r : floorplan::pillars())
        pillar(p, r);

    p.setPen(QPen(Qt::black, floorplan::OutlineWidth));
    QPainterPath step;
    const QVector<QPointF> corners = floorplan::chancelStep();
    step.moveTo(corners.first());
    for (int i = 1; i < corners.size(); ++i)
        step.lineTo(corners.at(i));
    p.drawPath(step);

    p.setPen(QPen(Qt::black, floorplan::WallWidth));
    for (const QLineF &wall : floorplan::walls())
        p.drawLine(wall);
    p.end();

    // Drawn without antialiasing, the plan has only a few colours. Stored
    // with a palette, the file decodes three times as fast as full RGBA,
    // which the program's start waits for; the pixels are the same.
    QList<QRgb> palette;
    for (int y = 0; y < img.height() && palette.size() <= 256; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (!palette.contains(line[x]))
                palette.append(line[x]);
        }
    }
    if (palette.size() <= 256)
        img = img.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
    return img.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
