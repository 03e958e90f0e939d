/*
 * Turns an entry's text into a video id or nothing. fromText tries the whole text as an id first,
 * then parses it as an address and picks a candidate from the path or the query, depending on the
 * host. Each candidate still has to pass isValid.
 */
#include "ui/media/YouTubeVideoId.h"

#include <QUrl>
#include <QUrlQuery>

namespace chatdesk {

namespace {

bool isIdCharacter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

std::optional<QString> checked(const QString &id) {
    return YouTubeVideoId::isValid(id) ? std::optional<QString>(id) : std::nullopt;
}

} // namespace

bool YouTubeVideoId::isValid(const QString &id) {
    return id.size() == 11 && std::all_of(id.begin(), id.end(), isIdCharacter);
}

std::optional<QString> YouTubeVideoId::fromText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (isValid(trimmed))
        return trimmed;
    const bool hasScheme = trimmed.startsWith(QLatin1String("https://")) ||
                           trimmed.startsWith(QLatin1String("http://"));
    // Without a scheme, QUrl would read "youtu.be/abcdefghijk" as a bare path with an empty host.
    const QUrl url(hasScheme ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    // port() is -1 when the address names none, so even an explicit ":443" is refused.
    if (!url.isValid() || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    const QString host = url.host().toLower();
    const QStringList path = url.path().split(u'/', Qt::SkipEmptyParts);
    if (host == QLatin1String("youtu.be"))
        return path.size() == 1 ? checked(path.first()) : std::nullopt;
    static const QStringList youTubeHosts{
        QStringLiteral("youtube.com"), QStringLiteral("www.youtube.com"),
        QStringLiteral("m.youtube.com"), QStringLiteral("youtube-nocookie.com"),
        QStringLiteral("www.youtube-nocookie.com")};
    if (!youTubeHosts.contains(host))
        return std::nullopt;
    // A missing `v` comes back as an empty string, which fails the length check.
    if (path == QStringList{QStringLiteral("watch")})
        return checked(QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded));
    if (path.size() == 2 &&
        (path.first() == QLatin1String("embed") || path.first() == QLatin1String("shorts")))
        return checked(path.last());
    return std::nullopt;
}

} // namespace chatdesk
