// Draws the empty admission ticket "EKarteLeer.jpg": a quiet light paper
// tone, a double frame and a tear-off stub on the right, with the left part
// free for the title, the name and the seat lines. 1700 x 780 pixels, so that
// at 1.333 printer dots per pixel it stays within its 100 x 46 mm sheet cell.
// Usage: drawtickettemplate <output.jpg>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Width = 1700;
constexpr int Height = 780;
constexpr int StubX = 1480; // perforation between ticket and stub

const QColor Paper(0xFB, 0xF7, 0xEE);
const QColor PaperShade(0xF3, 0xEC, 0xDC);
const QColor Ink(0x7A, 0x22, 0x2E); // wine red of the frame
const QColor Faint(0xD9, 0xC9, 0xB0);

// A small ornament in each corner of the inner frame.
void cornerOrnament(QPainter &p, const QPointF &c, int dx, int dy)
{
    QPainterPath path;
    path.moveTo(c + QPointF(dx * 60, 0));
    path.quadTo(c + QPointF(dx * 10, dy * 10), c + QPointF(0, dy * 60));
    p.drawPath(path);
    p.drawEllipse(c + QPointF(dx * 18, dy * 18), 5, 5);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;

    QImage img(Width, Height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient paper(0, 0, Width, Height);
    paper.setColorAt(0.0, Paper);
    paper.setColorAt(1.0, PaperShade);
    p.fillRect(img.rect(), paper);

    // Outer frame, thick, and a thin inner one.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(16, 16, Width - 32, Height - 32));
    p.setPen(QPen(Ink, 2.5));
    p.drawRect(QRectF(34, 34, Width - 68, Height - 68));

    p.setPen(QPen(Ink, 2.5));
    cornerOrnament(p, QPointF(34, 34), 1, 1);
    cornerOrnament(p, QPointF(StubX, 34), -1, 1);
    cornerOrnament(p, QPointF(34, Height - 34), 1, -1);
    cornerOrnament(p, QPointF(StubX, Height - 34), -1, -1);

    // Perforation to the stub.
    p.setPen(QPen(Ink, 3, Qt::DashLine));
    p.drawLine(QPointF(StubX, 34), QPointF(StubX, Height - 34));

    // The stub: a pale band with the word running upwards.
    p.fillRect(QRectF(StubX + 2, 36, Width - 36 - StubX - 4, Height - 72), QColor(0xF1, 0xE6, 0xD0));
    p.save();
    p.translate((StubX + Width - 34) / 2.0, Height / 2.0);
    p.rotate(-90);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(64);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    p.setFont(font);
    p.setPen(Ink);
    p.drawText(QRectF(-Height / 2.0, -50, Height, 100), Qt::AlignCenter,
               QStringLiteral("EINTRITT"));
    p.restore();

    // A faint rule between the name and the seat lines.
    p.setPen(QPen(Faint, 3));
    p.drawLine(QPointF(70, 326), QPointF(StubX - 70, 326));

    p.end();
    return img.save(QString::fromLocal8Bit(argv[1]), "JPG", 92) ? 0 : 1;
}
