/*
 * Makes icons from PNG resources, looking in the application-wide pixmap cache under the
 * resource's path before decoding.
 */
#include "ui/widgets/PackagedIcon.h"

#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

namespace chatdesk {

QImage packagedPng(const QString &resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    // A failed read gives a null image, not an error.
    return reader.read();
}

QIcon packagedPngIcon(const QString &resource, const QImage &picture) {
    QPixmap kept;
    // A pixmap already cached under this path wins, and `picture` is then ignored.
    if (!QPixmapCache::find(resource, &kept)) {
        kept = QPixmap::fromImage(picture);
        QPixmapCache::insert(resource, kept);
    }
    return QIcon(kept);
}

QIcon packagedPngIcon(const QString &resource) {
    QPixmap kept;
    if (QPixmapCache::find(resource, &kept))
        return QIcon(kept);
    return packagedPngIcon(resource, packagedPng(resource));
}

} // namespace chatdesk
