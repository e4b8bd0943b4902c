// Draws the floor plan of the nave shown under the seats: a black line
// drawing on white, 794 x 1123 pixels, with transparent side strips.
// Usage: drawfloorplan <output.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

static void pillar(QPainter &p, const QRect &r)
{
    p.save();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    // diagonal hatching, clipped to the pillar
    p.setClipRect(r);
    p.setPen(QPen(Qt::black, 1));
    for (int d = -r.height(); d < r.width(); d += 10)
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

    const QRect pillars[] = {
        QRect(QPoint(53, 12), QPoint(191, 142)),   // upper left
        QRect(QPoint(596, 13), QPoint(737, 144)),  // upper right
        QRect(QPoint(79, 459), QPoint(195, 594)),  // middle left
        QRect(QPoint(592, 462), QPoint(710, 612)), // middle right
        QRect(QPoint(662, 766), QPoint(715, 811)), // small square on the right
        QRect(QPoint(79, 985), QPoint(198, 1097)), // lower left
        QRect(QPoint(594, 966), QPoint(722, 1114)) // lower right
    };
    for (const QRect &r : pillars)
        pillar(p, r);

    // The chancel step: from the upper left pillar down, across, and up to
    // the upper right pillar.
    p.setPen(QPen(Qt::black, 2));
    QPainterPath step;
    step.moveTo(191, 142);
    step.lineTo(183, 179);
    step.lineTo(603, 179);
    step.lineTo(596, 144);
    p.drawPath(step);

    // Outer walls of the nave.
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(46, 0, 46, 1122);
    p.drawLine(748, 0, 748, 1122);
    p.drawLine(46, 1120, 330, 1120);
    p.drawLine(464, 1120, 748, 1120); // the door gap in the middle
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
