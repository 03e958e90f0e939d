#pragma once

#include <QString>

namespace chatdesk {

class VideoClipEntry {
public:
    VideoClipEntry(QString avatar, QString nickname, QString time, QString videoUrl)
        : _avatar(std::move(avatar)), _nickname(std::move(nickname)), _time(std::move(time)),
          _videoUrl(std::move(videoUrl)) {}

    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &time() const { return _time; }
    const QString &videoUrl() const { return _videoUrl; }

private:
    QString _avatar;
    QString _nickname;
    QString _time;
    QString _videoUrl;
};

} // namespace chatdesk
