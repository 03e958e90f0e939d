/*
 * Builds a user from a server record, key by key; the first missing or mistyped key throws
 * PayloadError out of the constructor.
 */
#include "Usernode.h"

#include "Payload.h"

namespace chatdesk {

Usernode::Usernode(const QJsonValue &record) {
    const Payload p(record);
    _user = p.text(QStringLiteral("nickname"));
    _uid = p.text(QStringLiteral("uid"));
    _avatar = p.text(QStringLiteral("avatar"));
    _quote = p.text(QStringLiteral("quote"));
    _is_vip = p.boolean(QStringLiteral("is_vip"));
}

} // namespace chatdesk
