/*
 * Turns the loosely typed values of a store into a bool, a text or bytes. A missing value quietly
 * gives the default; one of the wrong kind is reported first.
 */
#include "platform/SettingsStore.h"

namespace chatdesk {

bool SettingsStore::flag(const QString &key, bool fallback) const {
    const QVariant held = value(key);
    if (!held.isValid())
        return fallback;
    if (held.typeId() == QMetaType::Bool)
        return held.toBool();
    // A file gives every value as text.
    const QString written = held.toString();
    // Only these exact spellings count: "1" or "True" is reported and gives the fallback.
    if (held.typeId() == QMetaType::QString &&
        (written == QLatin1String("true") || written == QLatin1String("false")))
        return written == QLatin1String("true");
    reportNonsense(key);
    return fallback;
}

QVariant SettingsStore::ofKind(const QString &key, QMetaType::Type kind) const {
    const QVariant held = value(key);
    if (held.isValid() && held.typeId() != kind) {
        reportNonsense(key);
        return {};
    }
    // An invalid value passes through unreported and converts to an empty text or byte array.
    return held;
}

QString SettingsStore::text(const QString &key) const {
    return ofKind(key, QMetaType::QString).toString();
}

QByteArray SettingsStore::bytes(const QString &key) const {
    return ofKind(key, QMetaType::QByteArray).toByteArray();
}

} // namespace chatdesk
