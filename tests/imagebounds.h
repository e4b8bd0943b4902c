#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>

// The smallest rectangle holding every pixel (x, y) for which pick(x, y)
// holds; a null rectangle when there is none.
template<typename Pick>
QRect boundsWhere(const QImage &img, Pick pick)
{
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (pick(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
