#pragma once

#include <QString>

namespace chatdesk {

class PictureEntry {
public:
    PictureEntry(QString avatar, QString nickname, QString pictureUrl, QString time)
        : _avatar(std::move(avatar)), _nickname(std::move(nickname)),
          _pictureUrl(std::move(pictureUrl)), _time(std::move(time)) {}

    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &pictureUrl() const { return _pictureUrl; }
    const QString &time() const { return _time; }

private:
    QString _avatar;
    QString _nickname;
    QString _pictureUrl;
    QString _time;
};

} // namespace chatdesk
