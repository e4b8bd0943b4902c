#pragma once

#include <QByteArray>
#include <QImage>

// The floor plan as the program keeps it: one bit a pixel in the plain
// "P4" bitmap form (a short text head, then rows of bits, 1 black). It is
// read without Qt's image readers, which at start-up would load their
// plugins and inflate a PNG the program's start waits for.
namespace floorplanbits {

// The plan laid on white paper, as bits; empty when it has any pixel that
// is neither black nor white there.
QByteArray write(const QImage &plan);

// The bits as a one-bit picture with the colour table {black, white}
// (white = 1); a null image when the data are not such a bitmap.
QImage read(const QByteArray &data);

} // namespace floorplanbits
