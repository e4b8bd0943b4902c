// Draws the floor plan of the nave shown under the seats: a black line
// drawing on white, 794 x 1123 pixels, with transparent side strips.
// Usage: drawfloorplan <output.png> [<output.pbm>]
// The program reads the one-bit .pbm (the same pixels on white paper); the
// PNG stays as the picture to look at.
// With --bits <input.png> <output.pbm> it only turns a PNG into bits.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "floorplanbits.h"
#include "floorplanshape.h"

#include <QFile>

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

static bool writeBits(const QImage &plan, const char *path)
{
    const QByteArray bits = floorplanbits::write(plan);
    QFile out(QString::fromLocal8Bit(path));
    return !bits.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bits) == bits.size();
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--bits") == 0)
        return writeBits(QImage(QString::fromLocal8Bit(argv[2])), argv[3]) ? 0 : 1;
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
    if (!img.save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    return argc < 3 || writeBits(img, argv[2]) ? 0 : 1;
}
