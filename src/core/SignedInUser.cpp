/*
 * Fills the user's record from the greeting and follows the room in focus. Texts are optionals
 * until set, and their getters throw through required() before that.
 */
#include "core/SignedInUser.h"

#include "core/Payload.h"

#include <stdexcept>

namespace chatdesk {

static const QString &required(const std::optional<QString> &field, const char *name) {
    if (!field)
        throw std::logic_error(std::string("the user record has no ") + name +
                               " before the greeting");
    return *field;
}

void SignedInUser::setData(const QJsonValue &payload) {
    const Payload record(payload);
    const Payload pub = record.object("public");
    _nickname = pub.text("nickname");
    _connected = pub.boolean("connected");
    _uid = pub.text("uid");
    _isRegistered = pub.boolean("isreg");
    _avatar = pub.text("avatar");
    const Payload rights = record.object("private");
    _isAdmin = rights.boolean("isAdmin");
    // The result is dropped, but the read still throws if the key is missing or no boolean, which
    // leaves isStaff and the room unset.
    rights.boolean("isamod");
    rights.boolean("isaspy");
    _isStaff = rights.boolean("isstaff");
    // May emit focusChanged, so its listeners run before those of changed().
    setCurrentRoomId(pub.text("chanid"));
    Q_EMIT changed();
    pub.text("channel");
}

void SignedInUser::setCurrentRoomId(const QString &id) {
    // An unset room differs from any id, so the first call always emits.
    const bool moved = _roomId != id;
    _roomId = id;
    // Only the first non-empty id becomes the default: after rooms 1 and then 2, it is still 1.
    if (_defaultRoomId.isEmpty())
        _defaultRoomId = id;
    if (moved)
        Q_EMIT focusChanged(id);
}

QString SignedInUser::currentRoomId() const {
    return required(_roomId, "room in focus");
}
QString SignedInUser::uid() const {
    return required(_uid, "uid");
}
QString SignedInUser::nickname() const {
    return required(_nickname, "nickname");
}
QString SignedInUser::avatar() const {
    return required(_avatar, "avatar");
}

} // namespace chatdesk
