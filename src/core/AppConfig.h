#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace chatdesk {

// The program's fixed configuration. Constructing it once at start-up applies it; everything
// else is read through the static members.
class Setup {
public:
    // Applies the configuration with the two addresses the program talks to.
    Setup(const QString &siteUrl, const QString &serverUrl);

    static QString getdefaultchannel();
    static QString getsiteURL();
    static QString gettermsURL();
    static QString getregURL();
    static QString getauthURL();
    // The chat server used when no sign-in token is at hand.
    static QString defaultServerUrl();
    static bool isApplied();

    // Text colours users may choose, in the order they are offered.
    static const QList<QPair<QString, quint32>> &textColors();
    static std::optional<quint32> textColor(const QString &name);

    static constexpr quint32 colorcontentpages = 0xFFF5F8F1;
    static constexpr quint32 mediaiconmaincolor = 0xFF2A3E50;
    static constexpr quint32 headermaincolor = 0xFF2A3E50;
    static constexpr int iconfontsize = 30;
    static constexpr int specialfontsize = 13;
    static constexpr int fontsize = 16;
    static constexpr int loginsubmitfontsize = 25;
    static constexpr int loginspecialfontsize = 14;
    static constexpr int loginfontsize = 16;

private:
    static QString join(const QString &page);

    static inline const QString _termsUrl = QStringLiteral("terms-of-use/");
    static inline const QString _regUrl = QStringLiteral("register/");
    static inline const QString _authUrl = QStringLiteral("wp-json/app/v1/authorization");
    static inline std::optional<QString> _defaultchannel;
    static inline std::optional<QString> _siteUrl;
    static inline std::optional<QString> _serverUrl;
};

} // namespace chatdesk
