#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

namespace chatdesk {

// The soft shadow under the content pane's box: black at 12 %, moved 5 right and 5 down,
// grown by 2 and blurred with a radius of 10. Drawn only outside the box, since the box
// covers the rest; rendered once per geometry, as the strips outside the box alone: a picture
// of the whole pane would hold megabytes, nearly all of them hidden.
class ContentShadow {
public:
    static constexpr int offset = 5;
    static constexpr int spread = 2;
    static constexpr qreal blurRadius = 10;
    static constexpr qreal opacity = 0.12;
    // The room kept right of and below the box for the visible part of the shadow.
    static constexpr int extent = 12;

    void paint(QPainter &painter, const QRect &box, const QRect &area);

private:
    struct Strip {
        QPoint at;
        QImage image;
    };

    std::vector<Strip> _strips;
    QRect _box;
    QRect _area;
};

} // namespace chatdesk
