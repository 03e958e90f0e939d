#include "ui/players/youtube/YouTubeWebPage.h"

namespace chatdesk {

namespace {

// A window the page asked for: its first address goes elsewhere, and it is gone.
class WindowCatcher : public QWebEnginePage {
public:
    WindowCatcher(QWebEngineProfile *profile, YouTubeWebPage::OpenElsewhere openElsewhere,
                  QObject *parent)
        : QWebEnginePage(profile, parent), _openElsewhere(std::move(openElsewhere)) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        _openElsewhere(url);
        deleteLater();
        return false;
    }

private:
    YouTubeWebPage::OpenElsewhere _openElsewhere;
};

} // namespace

YouTubeWebPage::YouTubeWebPage(QWebEngineProfile *profile, OpenElsewhere openElsewhere,
                               QObject *parent)
    : QWebEnginePage(profile, parent), _openElsewhere(std::move(openElsewhere)) {}

void YouTubeWebPage::loadPlayerPage(const QString &html, const QUrl &origin) {
    _origin = origin;
    _expectingOwnPage = true;
    setHtml(html, origin);
}

bool YouTubeWebPage::isPlayerFrame(const QUrl &url) const {
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return false;
    if (url.scheme() == _origin.scheme() && url.host() == _origin.host() &&
        url.port() == _origin.port())
        return true;
    static const QStringList playerHosts{QStringLiteral("www.youtube.com"),
                                         QStringLiteral("youtube.com"),
                                         QStringLiteral("www.youtube-nocookie.com")};
    return url.scheme() == QLatin1String("https") && playerHosts.contains(url.host()) &&
           url.path().startsWith(QLatin1String("/embed/"));
}

bool YouTubeWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                             bool isMainFrame) {
    if (isMainFrame) {
        // The one main-frame load allowed is our own page; the page then never leaves it.
        if (_expectingOwnPage) {
            _expectingOwnPage = false;
            return true;
        }
        _openElsewhere(url);
        return false;
    }
    if (isPlayerFrame(url))
        return true;
    // Something the user chose inside a frame goes to the browser; frames that load by
    // themselves (trackers, ads) go nowhere.
    if (type == NavigationTypeLinkClicked)
        _openElsewhere(url);
    return false;
}

QWebEnginePage *YouTubeWebPage::createWindow(WebWindowType) {
    return new WindowCatcher(profile(), _openElsewhere, this);
}

} // namespace chatdesk
