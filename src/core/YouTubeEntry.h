#pragma once

#include "Sender.h"

#include <QString>

namespace chatdesk {

class YouTubeEntry {
public:
    YouTubeEntry(QString avatar, QString youTubeId, QString nickname, QString time)
        : YouTubeEntry(Sender(std::move(avatar), std::move(nickname)), std::move(youTubeId),
                       std::move(time)) {}
    YouTubeEntry(Sender sender, QString youTubeId, QString time)
        : _sender(std::move(sender)), _youTubeId(std::move(youTubeId)), _time(std::move(time)) {}

    const QString &avatar() const { return _sender.avatar(); }
    const QString &nickname() const { return _sender.nickname(); }
    // The text between the tags as it came; the player checks it before any use.
    const QString &youTubeId() const { return _youTubeId; }
    const QString &time() const { return _time; }

private:
    Sender _sender;
    QString _youTubeId;
    QString _time;
};

} // namespace chatdesk
