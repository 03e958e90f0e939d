#pragma once

#include "ui/content/EntrySubtitle.h"

#include <QSize>
#include <QString>

namespace chatdesk {

// A packaged picture in a box of fixed size that stands for a media message and opens it.
class EntryMediaIcon : public EntrySubtitle {
public:
    EntryMediaIcon(QString resource, QSize box);

    int height(int width) const override;
    void paint(QPainter &painter, const QRect &area) const override;
    EntryTarget target() const override { return EntryTarget::Media; }
    QList<QRect> targetRects(const QRect &area) const override;

private:
    QString _resource;
    QSize _box;
};

} // namespace chatdesk
