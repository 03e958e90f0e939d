#pragma once

#include "ui/widgets/Palette.h"

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

namespace chatdesk {

class ImageCache;

// Draws users' pictures as circles, fetched through the image cache. The circles are kept
// ready-made so that a repaint does not scale the same picture again.
class AvatarPainter {
public:
    static constexpr QRgb emptyCircleColor = Palette::emptyAvatar;

    explicit AvatarPainter(ImageCache &images);

    // An entry row's avatar: a turning progress ring while it loads, the packaged default
    // picture when it cannot be had. `spinPhase` in [0, 1) turns the ring; returns whether the
    // picture is still loading.
    bool paintEntryAvatar(QPainter &painter, const QRect &box, const QString &url, qreal spinPhase);
    // A notice's avatar: the picture, or an empty circle while there is none.
    void paintNoticeAvatar(QPainter &painter, const QRect &box, const QString &url);

private:
    void paintCircle(QPainter &painter, const QRect &box, const QString &key,
                     const QImage &picture);

    ImageCache &_images;
    QCache<QString, QPixmap> _circles;
};

} // namespace chatdesk
