#pragma once

#include "MediaPage.h"

class QStackedLayout;
class QWebEngineProfile;
class QWebEngineView;

namespace chatdesk {

class Navigator;
class UrlLauncher;
class YouTubeBridge;
class YouTubeEntry;
class YouTubeErrorPanel;
class YouTubeWebPage;

// The page of a YouTube entry: YouTube's embedded player, 16:9 and as wide as the page, in a web
// view made when the page opens (the web engine starts with the first such page, never before).
// The entry's text is checked first; the player page gets the id as data, keeps no cookies or
// storage, reads no local files and not the clipboard, and leaves the player only through the
// URL launcher. Errors show in a panel of ours.
class YouTubePage : public MediaPage {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };
    // How long YouTube's script may take before the page gives up on reaching it.
    static constexpr int apiTimeoutMs = 20000;

    // The address of YouTube's IFrame player API the program was built with.
    static QString defaultApiUrl();
    static void push(Navigator &navigator, const YouTubeEntry &entry, UrlLauncher &launcher);

    YouTubePage(const QString &entryText, UrlLauncher &launcher,
                const QString &apiUrl = defaultApiUrl(), QWidget *parent = nullptr);
    ~YouTubePage() override;

    State state() const { return _state; }
    // Null when the entry's text held no video id: nothing was loaded.
    YouTubeWebPage *webPage() const { return _page; }
    YouTubeErrorPanel *errorPanel() const { return _error; }

Q_SIGNALS:
    void stateChanged();

protected:
    void leftTop() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startPlayer(const QString &videoId, const QString &apiUrl);
    void fail(int code);
    void failUnreachable();
    void setState(State state);

    QString _entryText;
    UrlLauncher &_launcher;
    State _state = State::Loading;
    QWidget *_box;
    QStackedLayout *_layers;
    YouTubeErrorPanel *_error;
    QWebEngineProfile *_profile = nullptr;
    YouTubeWebPage *_page = nullptr;
    QWebEngineView *_view = nullptr;
};

} // namespace chatdesk
