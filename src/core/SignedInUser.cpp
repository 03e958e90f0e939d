#include "User.h"

#include "Payload.h"

#include <stdexcept>

namespace chatdesk {

static const QString &required(const std::optional<QString> &field, const char *name) {
    if (!field)
        throw std::logic_error(std::string("the user record has no ") + name +
                               " before the greeting");
    return *field;
}

void User::setData(const QJsonValue &payload) {
    const Payload record(payload);
    const Payload pub = record.object("public");
    _nickname = pub.text("nickname");
    _connected = pub.boolean("connected");
    _uid = pub.text("uid");
    _isreg = pub.boolean("isreg");
    _avatar = pub.text("avatar");
    const Payload rights = record.object("private");
    _isadmin = rights.boolean("isAdmin");
    rights.boolean("isamod");
    rights.boolean("isaspy");
    _isstaff = rights.boolean("isstaff");
    setChanid(pub.text("chanid"));
    pub.text("channel");
}

void User::setChanid(const QString &id) {
    _chanid = id;
    if (_defaultchanid.isEmpty())
        _defaultchanid = id;
}

QString User::getCurrentChanid() {
    return required(_chanid, "room in focus");
}
QString User::uid() {
    return required(_uid, "uid");
}
QString User::nickname() {
    return required(_nickname, "nickname");
}
QString User::getavatar() {
    return required(_avatar, "avatar");
}

void User::reset() {
    _nickname.reset();
    _uid.reset();
    _avatar.reset();
    _connected = _isreg = _isadmin = _isstaff = false;
    _chanid.reset();
    _defaultchanid.clear();
    textnotifications = playsoundnotifications = true;
}

} // namespace chatdesk
