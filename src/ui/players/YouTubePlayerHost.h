#pragma once

#include "ui/players/YouTubePlayer.h"

#include <QString>
#include <QUrl>

namespace chatdesk {

// What the YouTube page hears from the player, which lives in a module of its own so that the
// web engine is loaded with the first YouTube page and not with the program.
class YouTubePlayerHost {
public:
    virtual void playerReady() = 0;
    virtual void playerFailed(int code) = 0;
    virtual void playerUnreachable() = 0;
    // A link or window the player page wanted to open; it never opens inside the player.
    virtual void openOutside(const QUrl &url) = 0;

protected:
    ~YouTubePlayerHost() = default;
};

// The module's one entry point: a web view that plays `videoId` with the IFrame API at `apiUrl`.
using CreateYouTubePlayer = YouTubePlayer *(*)(const QString &videoId, const QUrl &apiUrl,
                                               YouTubePlayerHost *host);
inline constexpr char createYouTubePlayerSymbol[] = "chatdeskCreateYouTubePlayer";

} // namespace chatdesk
