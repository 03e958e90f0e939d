#include "Usernode.h"

#include "Payload.h"

namespace chatdesk {

Usernode::Usernode(const QJsonValue &record) {
    const Payload p(record);
    _user = p.text("nickname");
    _uid = p.text("uid");
    _avatar = p.text("avatar");
    _quote = p.text("quote");
    _is_vip = p.boolean("is_vip");
}

} // namespace chatdesk
