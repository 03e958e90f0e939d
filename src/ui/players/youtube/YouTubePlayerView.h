#pragma once

#include "ui/players/YouTubePlayer.h"

#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;

namespace chatdesk {

class YouTubePlayerHost;
class YouTubeWebPage;

// The YouTube player, a web view of our player page, which gets the id as data, keeps no
// cookies or storage, reads no local files and not the clipboard, and leaves the player only
// through the host. The profile has no storage name: nothing the player keeps outlives the view.
class YouTubePlayerView : public QWidget, public YouTubePlayer {
    Q_OBJECT
public:
    YouTubePlayerView(const QString &videoId, const QUrl &apiUrl, YouTubePlayerHost *host);
    ~YouTubePlayerView() override;

    YouTubeWebPage *playerPage() const { return _page; }
    QWidget *view() override { return this; }
    void mute() override;

private:
    QWebEngineProfile *_profile;
    YouTubeWebPage *_page;
    QWebEngineView *_view;
};

} // namespace chatdesk
