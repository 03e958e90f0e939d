// The reader of the site's sign-in reply. The input is the reply's Content-Type header up to the
// first line break, then its body.

#include "net/LoginRequest.h"

#include <QByteArray>
#include <QJsonValue>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace chatdesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineBreak = input.indexOf('\n');
    const QByteArray contentType = lineBreak < 0 ? QByteArray() : input.left(lineBreak);
    const QByteArray body = lineBreak < 0 ? input : input.mid(lineBreak + 1);

    QString why;
    const std::optional<QJsonObject> reply = readLoginReply(body, contentType, &why);
    if (!reply) {
        // A refusal always says why: the user reads it on the login screen.
        if (why.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (body.size() > LoginRequest::maxReplyBytes)
        __builtin_trap();
    // The token goes into a request header: no C0 or C1 control character may reach it.
    for (const QChar c : reply->value(QStringLiteral("token")).toString()) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            __builtin_trap();
    }
    return 0;
}
