#pragma once

#include <QString>

namespace chatdesk {

class AudioClipEntry {
public:
    AudioClipEntry(QString audioUrl, QString avatar, QString nickname, QString time)
        : _audioUrl(std::move(audioUrl)), _avatar(std::move(avatar)),
          _nickname(std::move(nickname)), _time(std::move(time)) {}

    const QString &audioUrl() const { return _audioUrl; }
    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &time() const { return _time; }

private:
    QString _audioUrl;
    QString _avatar;
    QString _nickname;
    QString _time;
};

} // namespace chatdesk
