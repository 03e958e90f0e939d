#pragma once

#include <QString>

namespace chatdesk {

class YouTubeEntry {
public:
    YouTubeEntry(QString avatar, QString youTubeId, QString nickname, QString time)
        : _youTubeId(std::move(youTubeId)), _avatar(std::move(avatar)),
          _nickname(std::move(nickname)), _time(std::move(time)) {}

    // The text between the tags as it came; the player checks it before any use.
    const QString &youTubeId() const { return _youTubeId; }
    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &time() const { return _time; }

private:
    QString _youTubeId;
    QString _avatar;
    QString _nickname;
    QString _time;
};

} // namespace chatdesk
