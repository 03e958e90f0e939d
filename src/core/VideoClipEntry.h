/*
 * Holds one video message: its sender, the address of the clip and the time. Avatar and nickname
 * are read through the Sender, whose record copies share.
 */
#pragma once

#include "Sender.h"

#include <QString>

namespace chatdesk {

class VideoClipEntry {
public:
    // The time comes before the address here, the other way round in the constructor below; all
    // are strings, so the compiler catches no swap.
    VideoClipEntry(QString avatar, QString nickname, QString time, QString videoUrl)
        : VideoClipEntry(Sender(std::move(avatar), std::move(nickname)), std::move(videoUrl),
                         std::move(time)) {}
    VideoClipEntry(Sender sender, QString videoUrl, QString time)
        : _sender(std::move(sender)), _videoUrl(std::move(videoUrl)), _time(std::move(time)) {}

    const QString &avatar() const { return _sender.avatar(); }
    const QString &nickname() const { return _sender.nickname(); }
    const QString &videoUrl() const { return _videoUrl; }
    const QString &time() const { return _time; }

private:
    Sender _sender;
    QString _videoUrl;
    QString _time;
};

} // namespace chatdesk
