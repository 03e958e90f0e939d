#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace chatdesk {

// The program's fixed configuration. Constructing it once at start-up applies it; everything
// else is read through the static members.
class AppConfig {
public:
    // Applies the configuration with the addresses the program talks to. `youTubeApiUrl` is the
    // script of YouTube's IFrame player API; without it, YouTube cannot be reached.
    AppConfig(const QString &siteUrl, const QString &serverUrl,
              const QString &youTubeApiUrl = QString());

    static QString defaultChannel();
    static QString siteUrl();
    static QString termsUrl();
    static QString registrationUrl();
    static QString authorizationUrl();
    // The chat server used when no sign-in token is at hand.
    static QString defaultServerUrl();
    static QString youTubeApiUrl();
    static bool isApplied();

    // Text colors users may choose, in the order they are offered.
    static const QList<QPair<QString, quint32>> &textColors();
    static std::optional<quint32> textColor(const QString &name);

private:
    static QString join(const QString &page);

    static inline const QString _termsPath = QStringLiteral("terms-of-use/");
    static inline const QString _registrationPath = QStringLiteral("register/");
    static inline const QString _authorizationPath = QStringLiteral("wp-json/app/v1/authorization");
    static inline std::optional<QString> _defaultChannel;
    static inline std::optional<QString> _siteUrl;
    static inline std::optional<QString> _serverUrl;
    static inline std::optional<QString> _youTubeApiUrl;
};

} // namespace chatdesk
