/*
 * Holds the program's addresses and default channel in static optionals that one constructor call
 * fills. The accessors for them go through required(), which throws while a value is unset, so
 * construction has to come before such a read; isApplied() asks without risking the exception.
 * Page addresses are put together from the site URL on each call, while the color table needs no
 * construction.
 */
#include "core/AppConfig.h"

#include <stdexcept>

namespace chatdesk {

AppConfig::AppConfig(const QString &siteUrl, const QString &serverUrl,
                     const QString &youTubeApiUrl) {
    // The site URL is where the password goes; letting it change during a run would send it
    // somewhere other than where the user signed in.
    if (_siteUrl)
        throw std::logic_error("the configuration is applied once per run");
    _defaultChannel = QStringLiteral("ZEB");
    _siteUrl = siteUrl;
    _serverUrl = serverUrl;
    _youTubeApiUrl = youTubeApiUrl;
}

static const QString &required(const std::optional<QString> &value) {
    if (!value)
        throw std::logic_error("the configuration has not been applied yet");
    return *value;
}

QString AppConfig::defaultChannel() {
    return required(_defaultChannel);
}
QString AppConfig::siteUrl() {
    return required(_siteUrl);
}
QString AppConfig::defaultServerUrl() {
    return required(_serverUrl);
}
QString AppConfig::youTubeApiUrl() {
    return required(_youTubeApiUrl);
}
bool AppConfig::isApplied() {
    return _siteUrl.has_value();
}

QString AppConfig::join(const QString &page) {
    return siteUrl() + QLatin1Char('/') + page;
}
QString AppConfig::termsUrl() {
    return join(_termsPath);
}
QString AppConfig::registrationUrl() {
    return join(_registrationPath);
}
QString AppConfig::authorizationUrl() {
    return join(_authorizationPath);
}

const QList<QPair<QString, quint32>> &AppConfig::textColors() {
    static const QList<QPair<QString, quint32>> colors{
        {QStringLiteral("black"), 0xFF000000}, {QStringLiteral("pink"), 0xFFE91E63},
        {QStringLiteral("blue"), 0xFF2196F3},  {QStringLiteral("green"), 0xFF4CAF50},
        {QStringLiteral("red"), 0xFFF44336},
    };
    return colors;
}

// Names compare exactly, letter case included: "red" gives 0xFFF44336, "Red" gives nullopt.
std::optional<quint32> AppConfig::textColor(const QString &name) {
    for (const auto &[colorName, argb] : textColors()) {
        if (colorName == name)
            return argb;
    }
    return std::nullopt;
}

} // namespace chatdesk
