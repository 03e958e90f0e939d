// The quick reader of busy events against the JSON parser it stands in for: whatever it takes must
// be a JSON object to the parser too, with every text the reader answers equal to the parser's.
// The input is read as UTF-16 code units in the machine's byte order, so that unpaired
// surrogates and every other code unit reach the reader as a frame can carry them.

#include "net/FlatJsonObject.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace chatdesk;

namespace {

void check(bool promise) {
    if (!promise)
        __builtin_trap();
}

// The reader answers a text only where the parser holds that same text.
void checkText(const std::optional<JsonText> &quick, const QJsonValue &parsed) {
    if (!quick)
        return;
    check(parsed.isString());
    check(quick->toString() == parsed.toString());
    check(*quick == parsed.toString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QString json(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(json.data(), data, size_t(json.size()) * sizeof(QChar));

    FlatJsonObject quick;
    if (!quick.read(json))
        return 0;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    check(error.error == QJsonParseError::NoError && document.isObject());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        checkText(quick.text(it.key()), it.value());
        if (!it->isObject())
            continue;
        const QJsonObject inner = it->toObject();
        for (auto in = inner.begin(); in != inner.end(); ++in)
            checkText(quick.text(it.key(), in.key()), in.value());
    }
    return 0;
}
