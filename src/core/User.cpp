/*
 * Fills the user's record from the greeting, tracks the current and default room ids, and can
 * return to the state before a greeting. The text getters go through required(), which throws
 * std::logic_error while a field is unset.
 */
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
    const Payload pub = record.object(QStringLiteral("public"));
    // Fields are set as they are read, so a bad key throws and leaves the earlier ones changed.
    _nickname = pub.text(QStringLiteral("nickname"));
    _connected = pub.boolean(QStringLiteral("connected"));
    _uid = pub.text(QStringLiteral("uid"));
    _isreg = pub.boolean(QStringLiteral("isreg"));
    _avatar = pub.text(QStringLiteral("avatar"));
    const Payload rights = record.object(QStringLiteral("private"));
    _isadmin = rights.boolean(QStringLiteral("isAdmin"));
    // This flag and the next are read only for their check: a missing or non-boolean value stops
    // the fill here.
    rights.boolean(QStringLiteral("isamod"));
    rights.boolean(QStringLiteral("isaspy"));
    _isstaff = rights.boolean(QStringLiteral("isstaff"));
    setChanid(pub.text(QStringLiteral("chanid")));
    pub.text(QStringLiteral("channel"));
}

void User::setChanid(const QString &id) {
    _chanid = id;
    // The default is the first non-empty id and stays through later calls, a second greeting
    // included, until reset() clears it.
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
    // From here the getters throw again until the next setData().
    _chanid.reset();
    _defaultchanid.clear();
    textnotifications = playsoundnotifications = true;
}

} // namespace chatdesk
