/*
 * Draws a soft black shadow around a box, from an image that is recomputed only when the box or
 * the area changes. A blurred rectangle is the product of a horizontal and a vertical profile, so
 * two arrays stand in for a two-dimensional blur.
 */
#include "ui/content/ContentShadow.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace chatdesk {

namespace {

// How much of a blurred edge between `from` and `to` covers the pixel centred at `at`.
std::vector<qreal> coverage(int first, int count, qreal from, qreal to, qreal sigma) {
    // A negative count would wrap to a huge size_t, so it gives an empty result instead.
    std::vector<qreal> result(size_t(qMax(0, count)));
    // The share of a normal distribution below t: 0.5 at t = 0, so a lone edge half covers the
    // point it lies on.
    const auto below = [sigma](qreal t) { return 0.5 * std::erfc(-t / (sigma * M_SQRT2)); };
    for (int i = 0; i < count; ++i) {
        const qreal at = first + i + 0.5;
        result[size_t(i)] = below(at - from) - below(at - to);
    }
    return result;
}

} // namespace

void ContentShadow::paint(QPainter &painter, const QRect &box, const QRect &area) {
    if (box != _box || area != _area) {
        _box = box;
        _area = area;
        // The blur radius to standard deviation of the design toolkit the colors come from.
        const qreal sigma = blurRadius * 0.57735 + 0.5;
        // As a QRectF, right() and bottom() are left + width and top + height; QRect's are one
        // less.
        const QRectF cast =
            QRectF(box).translated(offset, offset).adjusted(-spread, -spread, spread, spread);
        const auto across = coverage(area.left(), area.width(), cast.left(), cast.right(), sigma);
        const auto down = coverage(area.top(), area.height(), cast.top(), cast.bottom(), sigma);
        _image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
        for (int y = 0; y < area.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(_image.scanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                // Pixels under the box keep the transparent fill, so the shadow does not tint it.
                if (box.contains(area.left() + x, area.top() + y))
                    continue;
                const int alpha =
                    int(std::lround(255 * opacity * across[size_t(x)] * down[size_t(y)]));
                // Black is the same premultiplied or not, so the alpha needs no scaling into the
                // color.
                line[x] = qRgba(0, 0, 0, alpha);
            }
        }
    }
    painter.drawImage(area.topLeft(), _image);
}

} // namespace chatdesk
