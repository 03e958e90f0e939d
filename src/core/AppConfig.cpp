/*
 * Builds the site's page addresses by putting fixed paths after the site address, and looks text
 * colors up by name in one shared table. Nothing here changes after construction.
 */
#include "core/AppConfig.h"

namespace chatdesk {

AppConfig::AppConfig(const QString &siteUrl, const QString &serverUrl, const QString &youTubeApiUrl)
    : _siteUrl(siteUrl), _serverUrl(serverUrl), _youTubeApiUrl(youTubeApiUrl) {}

QString AppConfig::defaultChannel() const {
    return QStringLiteral("ZEB");
}

QString AppConfig::join(const QString &page) const {
    return _siteUrl + QLatin1Char('/') + page;
}
QString AppConfig::termsUrl() const {
    return join(QStringLiteral("terms-of-use/"));
}
QString AppConfig::registrationUrl() const {
    return join(QStringLiteral("register/"));
}
QString AppConfig::authorizationUrl() const {
    return join(QStringLiteral("wp-json/app/v1/authorization"));
}

const QList<QPair<QString, quint32>> &AppConfig::textColors() {
    static const QList<QPair<QString, quint32>> colors{
        {QStringLiteral("black"), 0xFF000000}, {QStringLiteral("pink"), 0xFFE91E63},
        {QStringLiteral("blue"), 0xFF2196F3},  {QStringLiteral("green"), 0xFF4CAF50},
        {QStringLiteral("red"), 0xFFF44336},
    };
    return colors;
}

// The match is exact, letter case included: "pink" gives 0xFFE91E63, "Pink" gives nothing.
std::optional<quint32> AppConfig::textColor(const QString &name) {
    for (const auto &[colorName, argb] : textColors()) {
        if (colorName == name)
            return argb;
    }
    return std::nullopt;
}

} // namespace chatdesk
