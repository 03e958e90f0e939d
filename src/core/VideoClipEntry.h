#pragma once

#include <QString>

namespace chatdesk {

class VideoclipPlaceHolder {
public:
    VideoclipPlaceHolder(QString avatar, QString nickname, QString time, QString videoURL)
        : _avatar(std::move(avatar)), _nickname(std::move(nickname)), _time(std::move(time)),
          _videoURL(std::move(videoURL)) {}

    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &time() const { return _time; }
    const QString &videoURL() const { return _videoURL; }

private:
    QString _avatar;
    QString _nickname;
    QString _time;
    QString _videoURL;
};

} // namespace chatdesk
