#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

namespace chatdesk {

// The web page that holds the YouTube player. It loads our own player page once; after that it
// stays on it and lets only YouTube's player frames load inside it. Every other navigation, a
// link such as "Watch on YouTube" or a new window, is refused and handed to `openElsewhere`.
class YouTubeWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    using OpenElsewhere = std::function<void(const QUrl &url)>;

    YouTubeWebPage(QWebEngineProfile *profile, OpenElsewhere openElsewhere,
                   QObject *parent = nullptr);

    // Loads the player page as if it came from `origin`, the origin of the player's script.
    void loadPlayerPage(const QString &html, const QUrl &origin);
    // Whether `url` is YouTube's embedded player (or a frame of the script's own origin).
    bool isPlayerFrame(const QUrl &url) const;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    OpenElsewhere _openElsewhere;
    QUrl _origin;
    bool _expectingOwnPage = false;
};

} // namespace chatdesk
