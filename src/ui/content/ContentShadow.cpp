/*
 * Computes a blurred rectangle analytically instead of running a blur. The Gaussian separates by
 * axis, so the cover of a pixel is the product of one horizontal and one vertical value, worked
 * out once per column and row. The strips are rebuilt only when box or area changes; otherwise
 * painting just draws the kept images.
 */
#include "ui/content/ContentShadow.h"

#include <QPainter>
#include <QRegion>

#include <cmath>
#include <vector>

namespace chatdesk {

namespace {

// How much of a blurred edge between `from` and `to` covers the pixel centred at `at`.
std::vector<qreal> coverage(int first, int count, qreal from, qreal to, qreal sigma) {
    std::vector<qreal> result(size_t(qMax(0, count)));
    // The share of a Gaussian lying below t: 0.5 exactly on an edge, nearing 1 well inside it.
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
        // For a box spanning 0 to 100 the cast shadow spans 3 to 107: moved by 5, then grown by 2
        // each way.
        const QRectF cast =
            QRectF(box).translated(offset, offset).adjusted(-spread, -spread, spread, spread);
        const auto across = coverage(area.left(), area.width(), cast.left(), cast.right(), sigma);
        const auto down = coverage(area.top(), area.height(), cast.top(), cast.bottom(), sigma);
        _strips.clear();
        for (const QRect &part : QRegion(area).subtracted(box)) {
            QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < part.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                // Each part lies within the area, so both indices stay inside the two arrays.
                const qreal cover = down[size_t(part.top() - area.top() + y)];
                for (int x = 0; x < part.width(); ++x) {
                    const qreal alpha =
                        255 * opacity * across[size_t(part.left() - area.left() + x)];
                    line[x] = qRgba(0, 0, 0, int(std::lround(alpha * cover)));
                }
            }
            _strips.push_back({part.topLeft(), std::move(image)});
        }
    }
    for (const Strip &strip : _strips)
        painter.drawImage(strip.at, strip.image);
}

} // namespace chatdesk
