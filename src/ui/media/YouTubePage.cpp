#include "ui/media/YouTubePage.h"

#include "core/MediaEntry.h"
#include "platform/UrlLauncher.h"
#include "ui/media/WebEngineStart.h"
#include "ui/media/YouTubeErrorPanel.h"
#include "ui/media/YouTubeVideoId.h"
#include "ui/players/PlayerModuleLoader.h"
#include "ui/widgets/Navigator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QStackedLayout>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <memory>

// Qt's own, as Qt WebEngine declares them; their names are Qt's.
QT_BEGIN_NAMESPACE
// NOLINTNEXTLINE(readability-identifier-naming)
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
// NOLINTNEXTLINE(readability-identifier-naming)
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace chatdesk {

namespace {

bool isWebAddress(const QUrl &url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Platforms that draw windows into memory: a web view needs no OpenGL there.
bool drawsIntoMemory() {
    static const QStringList platforms{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                       QStringLiteral("linuxfb"), QStringLiteral("vnc")};
    return platforms.contains(QGuiApplication::platformName());
}

// Qt WebEngine draws with OpenGL contexts shared with the windows', through the global share
// context that the application makes at its start when asked to. Asked there, every start pays
// for an OpenGL context that only a YouTube page needs; so the context is made here, before the
// module and the web engine with it are loaded, as the web engine itself would make it had it
// been loaded first. Says whether a web view can be shown: on a display without OpenGL (an X
// server without GLX), the view would take the window down with it.
bool shareOpenGLContexts() {
    if (QOpenGLContext *made = qt_gl_global_share_context())
        return made->isValid() || drawsIntoMemory();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create() && !drawsIntoMemory())
        return false;
    qt_gl_set_global_share_context(context.release());
    qAddPostRoutine([] {
        QOpenGLContext *made = qt_gl_global_share_context();
        qt_gl_set_global_share_context(nullptr);
        delete made;
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}

} // namespace

void YouTubePage::push(Navigator &navigator, const YouTubeEntry &entry, UrlLauncher &launcher,
                       const QString &apiUrl) {
    auto *page = new YouTubePage(entry.source(), launcher, apiUrl);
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
    connect(_error, &YouTubeErrorPanel::watchElsewhereRequested, this, [this] {
        QUrl watch(QStringLiteral("https://www.youtube.com/watch"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("v"), *_videoId);
        watch.setQuery(query);
        openOutside(watch);
    });

    _videoId = YouTubeVideoId::fromText(entryText);
    if (_videoId)
        startPlayer(*_videoId, apiUrl);
    else
        fail(1);
}

void YouTubePage::startPlayer(const QString &videoId, const QString &apiUrl) {
    const QUrl api(apiUrl, QUrl::StrictMode);
    // Decided before the module is loaded: a web engine that cannot start ends the program.
    if (!isWebAddress(api) || !WebEngineStart::possible(WebEngineStart::current()) ||
        !shareOpenGLContexts()) {
        failUnreachable();
        return;
    }
    const auto createPlayer = PlayerModuleLoader::entryPoint<CreateYouTubePlayer>(
        PlayerModuleLoader::youTube, createYouTubePlayerSymbol);
    if (!createPlayer) {
        failUnreachable();
        return;
    }
    // A script that never comes, or never starts the player, is as good as none.
    QTimer::singleShot(apiTimeoutMs, this, [this] {
        if (_state == State::Loading)
            failUnreachable();
    });
    _player = createPlayer(videoId, api, this);
    _layers->addWidget(_player->view());
    _layers->setCurrentWidget(_player->view());
    setFocusProxy(_player->view());
}

void YouTubePage::playerReady() {
    setState(State::Ready);
}

void YouTubePage::playerFailed(int code) {
    fail(code);
}

void YouTubePage::playerUnreachable() {
    failUnreachable();
}

void YouTubePage::openOutside(const QUrl &url) {
    if (isWebAddress(url))
        _launcher.launch(url);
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
    _error->showUnreachable(_videoId.has_value());
    _layers->setCurrentWidget(_error);
    setState(State::Failed);
}

void YouTubePage::setState(State state) {
    _state = state;
    Q_EMIT stateChanged();
}

void YouTubePage::leftTop() {
    if (_player)
        _player->mute();
}

void YouTubePage::resizeEvent(QResizeEvent *event) {
    MediaPage::resizeEvent(event);
    _box->setFixedHeight(width() * 9 / 16);
}

} // namespace chatdesk
