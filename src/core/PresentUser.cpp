/*
 * Builds a user from a server record; a bad key throws out of the constructor, so no half-filled
 * user exists.
 */
#include "core/PresentUser.h"

#include "core/Payload.h"

namespace chatdesk {

PresentUser::PresentUser(const QJsonValue &record) {
    const Payload p(record);
    _nickname = p.text("nickname");
    _uid = p.text("uid");
    _avatar = p.text("avatar");
    _quote = p.text("quote");
    _isVip = p.boolean("is_vip");
}

} // namespace chatdesk
