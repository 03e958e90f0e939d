#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>

// The color a drawn icon is painted in: that of its first fully opaque pixel.
inline QColor iconColor(const QLabel *icon) {
    const QImage image = icon->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
        }
    }
    return {};
}
