#include "PackagedIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace chatdesk {

QIcon packagedPngIcon(const QString &resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace chatdesk
