#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace chatdesk {

// The addresses the program talks to, made once at start and lent to whoever needs them. It
// cannot change once made: the site's address is where the password goes, and a run must send
// it nowhere else than where the user signed in.
class AppConfig {
public:
    // `youTubeApiUrl` is the script of YouTube's IFrame player API; without it, YouTube cannot
    // be reached.
    AppConfig(const QString &siteUrl, const QString &serverUrl,
              const QString &youTubeApiUrl = QString());

    // The channel every connection to the chat server names.
    QString defaultChannel() const;
    QString siteUrl() const { return _siteUrl; }
    QString termsUrl() const;
    QString registrationUrl() const;
    QString authorizationUrl() const;
    // The chat server used when no sign-in token is at hand.
    QString defaultServerUrl() const { return _serverUrl; }
    QString youTubeApiUrl() const { return _youTubeApiUrl; }

    // Text colors users may choose, in the order they are offered.
    static const QList<QPair<QString, quint32>> &textColors();
    static std::optional<quint32> textColor(const QString &name);

private:
    QString join(const QString &page) const;

    const QString _siteUrl;
    const QString _serverUrl;
    const QString _youTubeApiUrl;
};

} // namespace chatdesk
