/*
 * Turns calls made by the player page into Qt signals, one signal for each slot, while the video
 * id, the API address and the player settings go the other way as constant properties read over
 * the web channel.
 */
#include "ui/players/youtube/YouTubeBridge.h"

namespace chatdesk {

YouTubeBridge::YouTubeBridge(QString videoId, QString apiUrl, QObject *parent)
    : QObject(parent), _videoId(std::move(videoId)), _apiUrl(std::move(apiUrl)) {}

QVariantMap YouTubeBridge::playerVars() {
    return {
        {QStringLiteral("autoplay"), 0},
        {QStringLiteral("cc_load_policy"), 1},
        {QStringLiteral("cc_lang_pref"), QStringLiteral("en")},
        {QStringLiteral("start"), 0},
        {QStringLiteral("controls"), 1},
        {QStringLiteral("loop"), 0},
        {QStringLiteral("mute"), 0},
        {QStringLiteral("playsinline"), 1},
        {QStringLiteral("enablejsapi"), 1},
    };
}

void YouTubeBridge::playerReady() {
    Q_EMIT ready();
}

void YouTubeBridge::playerError(int code) {
    Q_EMIT error(code);
}

void YouTubeBridge::apiUnreachable() {
    Q_EMIT unreachable();
}

} // namespace chatdesk
