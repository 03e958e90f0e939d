#include "core/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace chatdesk {

// QJsonDocument writes only arrays and objects: each key and value is written as a one-element
// array and unwrapped, so that escaping stays Qt's.
static QString valueText(const QJsonValue &value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString jsonText(const JsonFields &fields) {
    QString text = QStringLiteral("{");
    for (const auto &[key, value] : fields) {
        if (text.size() > 1)
            text += QLatin1Char(',');
        text += valueText(key) + QLatin1Char(':') + valueText(value);
    }
    return text + QLatin1Char('}');
}

} // namespace chatdesk
