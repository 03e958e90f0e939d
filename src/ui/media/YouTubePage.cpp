#include "YouTubePage.h"

#include "Navigator.h"
#include "UrlLauncher.h"
#include "YouTubeBridge.h"
#include "YouTubeEntry.h"
#include "YouTubeErrorPanel.h"
#include "YouTubeVideoId.h"
#include "YouTubeWebPage.h"

#include <QFile>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace chatdesk {

namespace {

QString resourceText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool isWebAddress(const QUrl &url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QString YouTubePage::defaultApiUrl() {
    return QStringLiteral(CHATDESK_YOUTUBE_API_URL);
}

void YouTubePage::push(Navigator &navigator, const YouTubeEntry &entry, UrlLauncher &launcher) {
    auto *page = new YouTubePage(entry.youTubeId(), launcher);
    TitleBar bar;
    bar.title = QStringLiteral("Posted by @") + entry.nickname();
    page->pushOn(navigator, bar);
}

YouTubePage::YouTubePage(const QString &entryText, UrlLauncher &launcher, const QString &apiUrl,
                         QWidget *parent)
    : MediaPage(parent), _entryText(entryText), _launcher(launcher), _box(new QWidget),
      _layers(new QStackedLayout(_box)), _error(new YouTubeErrorPanel) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_box);
    column->addStretch();
    _layers->addWidget(_error);

    if (const std::optional<QString> id = YouTubeVideoId::fromText(entryText))
        startPlayer(*id, apiUrl);
    else
        fail(1);
}

// The web page goes before the profile it was made with.
YouTubePage::~YouTubePage() {
    delete _view;
    delete _page;
}

void YouTubePage::startPlayer(const QString &videoId, const QString &apiUrl) {
    const QUrl api(apiUrl, QUrl::StrictMode);
    if (!isWebAddress(api)) {
        failUnreachable();
        return;
    }
    // No storage name: nothing the player keeps outlives the page.
    _profile = new QWebEngineProfile(this);
    _profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    _profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    _page = new YouTubeWebPage(_profile, [this](const QUrl &url) {
        if (isWebAddress(url))
            _launcher.launch(url);
    });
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
    channelScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channelScript.setWorldId(QWebEngineScript::MainWorld);
    _page->scripts().insert(channelScript);

    auto *bridge = new YouTubeBridge(videoId, api.toString(QUrl::FullyEncoded), _page);
    auto *channel = new QWebChannel(_page);
    channel->registerObject(QStringLiteral("bridge"), bridge);
    _page->setWebChannel(channel);
    connect(bridge, &YouTubeBridge::ready, this, [this] { setState(State::Ready); });
    connect(bridge, &YouTubeBridge::error, this, &YouTubePage::fail);
    connect(bridge, &YouTubeBridge::unreachable, this, &YouTubePage::failUnreachable);
    // A script that never comes, or never starts the player, is as good as none.
    QTimer::singleShot(apiTimeoutMs, this, [this] {
        if (_state == State::Loading)
            failUnreachable();
    });

    _view = new QWebEngineView;
    _view->setObjectName(QStringLiteral("youTubePlayer"));
    _view->setPage(_page);
    _view->setContextMenuPolicy(Qt::NoContextMenu);
    _layers->addWidget(_view);
    _layers->setCurrentWidget(_view);
    setFocusProxy(_view);
    // The page poses as the script's origin, as YouTube's player expects of its host page.
    _page->loadPlayerPage(
        resourceText(QStringLiteral(":/youtube/player.html")),
        api.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

void YouTubePage::fail(int code) {
    if (_state != State::Loading)
        return;
    _error->showError(code, _entryText);
    _layers->setCurrentWidget(_error);
    setState(State::Failed);
}

void YouTubePage::failUnreachable() {
    if (_state != State::Loading)
        return;
    _error->showUnreachable();
    _layers->setCurrentWidget(_error);
    setState(State::Failed);
}

void YouTubePage::setState(State state) {
    _state = state;
    Q_EMIT stateChanged();
}

void YouTubePage::leftTop() {
    if (_page)
        _page->setAudioMuted(true);
}

void YouTubePage::resizeEvent(QResizeEvent *event) {
    MediaPage::resizeEvent(event);
    _box->setFixedHeight(width() * 9 / 16);
}

} // namespace chatdesk
