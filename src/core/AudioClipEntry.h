#pragma once

#include <QString>

namespace chatdesk {

class AudioPlaceHolder {
public:
    AudioPlaceHolder(QString audioURL, QString avatar, QString nickname, QString time)
        : _audioURL(std::move(audioURL)), _avatar(std::move(avatar)),
          _nickname(std::move(nickname)), _time(std::move(time)) {}

    const QString &audioURL() const { return _audioURL; }
    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &time() const { return _time; }

private:
    QString _audioURL;
    QString _avatar;
    QString _nickname;
    QString _time;
};

} // namespace chatdesk
