#pragma once

#include <QJsonValue>
#include <QString>

namespace chatdesk {

// One user present, as first received; later changes on the server are not followed.
class Usernode {
public:
    // Reads the user record; throws PayloadError at the first missing or mistyped key.
    explicit Usernode(const QJsonValue &record);

    const QString &getuid() const { return _uid; }
    const QString &user() const { return _user; }
    const QString &avatar() const { return _avatar; }
    const QString &quote() const { return _quote; }
    bool isVip() const { return _is_vip; }

private:
    QString _user;
    QString _uid;
    QString _avatar;
    QString _quote;
    bool _is_vip = false;
};

} // namespace chatdesk
