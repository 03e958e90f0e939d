#pragma once

#include <QJsonValue>
#include <QString>

namespace chatdesk {

// One user present, as first received; later changes on the server are not followed.
class PresentUser {
public:
    // Reads the user record; throws PayloadError at the first missing or mistyped key.
    explicit PresentUser(const QJsonValue &record);

    const QString &uid() const { return _uid; }
    const QString &nickname() const { return _nickname; }
    const QString &avatar() const { return _avatar; }
    const QString &quote() const { return _quote; }
    bool isVip() const { return _isVip; }

private:
    QString _nickname;
    QString _uid;
    QString _avatar;
    QString _quote;
    bool _isVip = false;
};

} // namespace chatdesk
