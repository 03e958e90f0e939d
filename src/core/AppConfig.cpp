#include "Setup.h"

#include <stdexcept>

namespace chatdesk {

Setup::Setup(const QString &siteUrl, const QString &serverUrl) {
    // The site URL is where the password goes; letting it change during a run would send it
    // somewhere other than where the user signed in.
    if (_siteUrl)
        throw std::logic_error("the configuration is applied once per run");
    _defaultchannel = QStringLiteral("ZEB");
    _siteUrl = siteUrl;
    _serverUrl = serverUrl;
}

static const QString &required(const std::optional<QString> &value) {
    if (!value)
        throw std::logic_error("the configuration has not been applied yet");
    return *value;
}

QString Setup::getdefaultchannel() {
    return required(_defaultchannel);
}
QString Setup::getsiteURL() {
    return required(_siteUrl);
}
QString Setup::defaultServerUrl() {
    return required(_serverUrl);
}
bool Setup::isApplied() {
    return _siteUrl.has_value();
}

QString Setup::join(const QString &page) {
    return getsiteURL() + QLatin1Char('/') + page;
}
QString Setup::gettermsURL() {
    return join(_termsUrl);
}
QString Setup::getregURL() {
    return join(_regUrl);
}
QString Setup::getauthURL() {
    return join(_authUrl);
}

const QList<QPair<QString, quint32>> &Setup::textColors() {
    static const QList<QPair<QString, quint32>> colors{
        {QStringLiteral("black"), 0xFF000000}, {QStringLiteral("pink"), 0xFFE91E63},
        {QStringLiteral("blue"), 0xFF2196F3},  {QStringLiteral("green"), 0xFF4CAF50},
        {QStringLiteral("red"), 0xFFF44336},
    };
    return colors;
}

std::optional<quint32> Setup::textColor(const QString &name) {
    for (const auto &[colorName, argb] : textColors()) {
        if (colorName == name)
            return argb;
    }
    return std::nullopt;
}

} // namespace chatdesk
