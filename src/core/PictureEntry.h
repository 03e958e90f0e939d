/*
 * Holds one picture message: who sent it, the address of the picture and the time, fixed at
 * construction but for assignment of a whole entry. The avatar and nickname live in the Sender,
 * which copies share.
 */
#pragma once

#include "Sender.h"

#include <QString>

namespace chatdesk {

class PictureEntry {
public:
    PictureEntry(QString avatar, QString nickname, QString pictureUrl, QString time)
        : PictureEntry(Sender(std::move(avatar), std::move(nickname)), std::move(pictureUrl),
                       std::move(time)) {}
    // Entries built from copies of one Sender share its record; the constructor above makes a new
    // record each time.
    PictureEntry(Sender sender, QString pictureUrl, QString time)
        : _sender(std::move(sender)), _pictureUrl(std::move(pictureUrl)), _time(std::move(time)) {}

    const QString &avatar() const { return _sender.avatar(); }
    const QString &nickname() const { return _sender.nickname(); }
    const QString &pictureUrl() const { return _pictureUrl; }
    const QString &time() const { return _time; }

private:
    Sender _sender;
    QString _pictureUrl;
    QString _time;
};

} // namespace chatdesk
