/*
 * Hosts the player page in a web view with a profile of its own and translates between it and the
 * host. The constructor restricts the page, injects the channel script and registers the bridge,
 * and only then loads the page, so all of it is in place when the page's scripts run. The bridge's
 * signals then become calls on the host, which is kept as a plain pointer and must outlive the
 * view.
 */
#include "ui/players/youtube/YouTubePlayerView.h"

#include "ui/players/YouTubePlayerHost.h"
#include "ui/players/youtube/YouTubeBridge.h"
#include "ui/players/youtube/YouTubeWebPage.h"

#include <QFile>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace chatdesk {

namespace {

// A file that cannot be opened gives an empty string, with no error reported.
QString resourceText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

YouTubePlayerView::YouTubePlayerView(const QString &videoId, const QUrl &apiUrl,
                                     YouTubePlayerHost *host)
    : _profile(new QWebEngineProfile), _view(new QWebEngineView) {
    // Cache and cookies are held in memory and go with the profile.
    _profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    _profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    _page = new YouTubeWebPage(_profile, [host](const QUrl &url) { host->openOutside(url); });
    QWebEngineSettings *settings = _page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);

    QWebEngineScript channelScript;
    channelScript.setName(QStringLiteral("qwebchannel"));
    channelScript.setSourceCode(resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
    // At document creation the script runs before the page's own, and in the main world they share
    // its globals; in an isolated world the page could not see QWebChannel.
    channelScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channelScript.setWorldId(QWebEngineScript::MainWorld);
    _page->scripts().insert(channelScript);

    // The page is parent to the bridge and the channel, so deleting it in the destructor removes
    // both.
    auto *bridge = new YouTubeBridge(videoId, apiUrl.toString(QUrl::FullyEncoded), _page);
    auto *channel = new QWebChannel(_page);
    channel->registerObject(QStringLiteral("bridge"), bridge);
    _page->setWebChannel(channel);
    connect(bridge, &YouTubeBridge::ready, this, [host] { host->playerReady(); });
    connect(bridge, &YouTubeBridge::error, this, [host](int code) { host->playerFailed(code); });
    connect(bridge, &YouTubeBridge::unreachable, this, [host] { host->playerUnreachable(); });

    _view->setObjectName(QStringLiteral("youTubePlayer"));
    _view->setPage(_page);
    _view->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    setFocusProxy(_view);
    // The page poses as the script's origin, as YouTube's player expects of its host page.
    _page->loadPlayerPage(
        resourceText(QStringLiteral(":/youtube/player.html")),
        apiUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

// The view goes before its page, and the page before the profile it was made with.
YouTubePlayerView::~YouTubePlayerView() {
    delete _view;
    delete _page;
    delete _profile;
}

void YouTubePlayerView::mute() {
    // Silences the whole web page from outside, without a call to the player inside it.
    _page->setAudioMuted(true);
}

} // namespace chatdesk

// The view is returned without a parent, so its receiver has to own it.
extern "C" Q_DECL_EXPORT chatdesk::YouTubePlayer *
chatdeskCreateYouTubePlayer(const QString &videoId, const QUrl &apiUrl,
                            chatdesk::YouTubePlayerHost *host) {
    return new chatdesk::YouTubePlayerView(videoId, apiUrl, host);
}
