#pragma once

#include <QString>

namespace chatdesk {

class Pictureplaceholder {
public:
    Pictureplaceholder(QString avatar, QString nickname, QString picurl, QString time)
        : _avatar(std::move(avatar)), _nickname(std::move(nickname)), _picurl(std::move(picurl)),
          _time(std::move(time)) {}

    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &picurl() const { return _picurl; }
    const QString &time() const { return _time; }

private:
    QString _avatar;
    QString _nickname;
    QString _picurl;
    QString _time;
};

} // namespace chatdesk
