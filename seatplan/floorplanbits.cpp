/*
 * Converts a plan picture to and from binary PBM ("P4"). write accepts only pure black and white
 * pixels and packs them eight to a byte, black as 1, after a header with width and height. read
 * parses that header and unpacks the bits into a one-bit QImage, returning a null image on any
 * header or size mismatch.
 */
#include "floorplanbits.h"

#include <QPainter>

namespace floorplanbits {

QByteArray write(const QImage &plan)
{
    QImage img = plan.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&img);
        // Painting white behind the picture turns its transparent parts white before the pixel
        // check.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.fillRect(img.rect(), Qt::white);
    }
    // Each row is padded to whole bytes: a width of 10 takes 2 bytes, with the last 6 bits left
    // zero.
    const int rowBytes = (img.width() + 7) / 8;
    QByteArray out = "P4\n" + QByteArray::number(img.width()) + ' ' + QByteArray::number(img.height()) + '\n';
    const qsizetype head = out.size();
    out.resize(head + qsizetype(rowBytes) * img.height(), '\0');
    uchar *bits = reinterpret_cast<uchar *>(out.data()) + head;
    for (int y = 0; y < img.height(); ++y, bits += rowBytes) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (line[x] == qRgb(0, 0, 0))
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
            else if (line[x] != qRgb(255, 255, 255))
                return {};
        }
    }
    return out;
}

QImage read(const QByteArray &data)
{
    // "P4", white space, width, white space, height, one white space.
    qsizetype pos = 2;
    const auto number = [&](int *value) {
        while (pos < data.size() && QByteArrayView(" \t\r\n").contains(data[pos]))
            ++pos;
        const qsizetype start = pos;
        // At most six digits are read per number, and the number must be above zero.
        while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9' && pos - start < 6)
            ++pos;
        bool ok = false;
        *value = data.mid(start, pos - start).toInt(&ok);
        return ok && *value > 0;
    };
    int w = 0, h = 0;
    if (!data.startsWith("P4") || !number(&w) || !number(&h) || pos >= data.size())
        return {};
    // Skips the single white-space byte that ends the header.
    ++pos;
    const int rowBytes = (w + 7) / 8;
    if (data.size() - pos < qsizetype(rowBytes) * h)
        return {};
    QImage img(w, h, QImage::Format_Mono);
    if (img.isNull())
        return {};
    // Index 0 is black and index 1 is white, the reverse of the file's bits, hence the inversion
    // below.
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const uchar *src = reinterpret_cast<const uchar *>(data.constData()) + pos;
    // The file has 1 for black; the picture 1 for white.
    for (int y = 0; y < h; ++y, src += rowBytes) {
        uchar *dst = img.scanLine(y);
        for (int i = 0; i < rowBytes; ++i)
            dst[i] = uchar(~src[i]);
    }
    return img;
}

} // namespace floorplanbits
