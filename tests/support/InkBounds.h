#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

// Where anything but `ground` was drawn within `area` of `image`: the bounds of the ink, empty
// when nothing was. Antialiased edges fainter than `tolerance` per channel are ground.
inline QRect inkBounds(const QImage &image, const QRect &area, QColor ground, int tolerance = 40) {
    QRect ink;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ground.red()) > tolerance ||
                std::abs(pixel.green() - ground.green()) > tolerance ||
                std::abs(pixel.blue() - ground.blue()) > tolerance)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}
