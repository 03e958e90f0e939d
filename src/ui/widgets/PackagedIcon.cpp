/*
 * Looks the picture up in the application-wide pixmap cache by its resource path and, on a miss,
 * decodes it as PNG and stores it.
 */
#include "ui/widgets/PackagedIcon.h"

#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

namespace chatdesk {

QIcon packagedPngIcon(const QString &resource) {
    QPixmap picture;
    if (!QPixmapCache::find(resource, &picture)) {
        QImageReader reader(resource, "png");
        reader.setAutoDetectImageFormat(false);
        picture = QPixmap::fromImage(reader.read());
        QPixmapCache::insert(resource, picture);
    }
    return QIcon(picture);
}

} // namespace chatdesk
