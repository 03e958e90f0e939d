#pragma once

#include <QString>

namespace chatdesk {

class Youtubeplayer {
public:
    Youtubeplayer(QString avatar, QString youtubeid, QString nickname, QString time)
        : _youtubeid(std::move(youtubeid)), _avatar(std::move(avatar)),
          _nickname(std::move(nickname)), _time(std::move(time)) {}

    // The text between the tags as it came; the player checks it before any use.
    const QString &youtubeid() const { return _youtubeid; }
    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &time() const { return _time; }

private:
    QString _youtubeid;
    QString _avatar;
    QString _nickname;
    QString _time;
};

} // namespace chatdesk
