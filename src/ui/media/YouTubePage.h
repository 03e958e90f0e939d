#pragma once

#include "core/MediaEntry.h"
#include "ui/media/MediaPage.h"
#include "ui/players/YouTubePlayerHost.h"

#include <optional>

class QStackedLayout;

namespace chatdesk {

class Navigator;
class UrlLauncher;
class YouTubeErrorPanel;

// The page of a YouTube entry: YouTube's embedded player, 16:9 and as wide as the page, in a web
// view made when the page opens (the web engine starts with the first such page, never before).
// The entry's text is checked first; the player page gets the id as data, keeps no cookies or
// storage, reads no local files and not the clipboard, and leaves the player only through the
// URL launcher. Errors show in a panel of ours.
class YouTubePage : public MediaPage, private YouTubePlayerHost {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };
    // How long YouTube's script may take before the page gives up on reaching it.
    static constexpr int apiTimeoutMs = 20000;

    // `apiUrl` is the address of YouTube's IFrame player API the program is configured with.
    static void push(Navigator &navigator, const YouTubeEntry &entry, UrlLauncher &launcher,
                     const QString &apiUrl);

    YouTubePage(const QString &entryText, UrlLauncher &launcher, const QString &apiUrl,
                QWidget *parent = nullptr);

    State state() const { return _state; }
    // The player, from the module that holds it; null when nothing was loaded.
    QWidget *player() const { return _player ? _player->view() : nullptr; }
    YouTubeErrorPanel *errorPanel() const { return _error; }

Q_SIGNALS:
    void stateChanged();

protected:
    void leftTop() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void startPlayer(const QString &videoId, const QString &apiUrl);
    void playerReady() override;
    void playerFailed(int code) override;
    void playerUnreachable() override;
    void openOutside(const QUrl &url) override;
    void fail(int code);
    void failUnreachable();
    void setState(State state);

    QString _entryText;
    // Checked: an id that goes into an address only as a value of its query.
    std::optional<QString> _videoId;
    UrlLauncher &_launcher;
    State _state = State::Loading;
    QWidget *_box;
    QStackedLayout *_layers;
    YouTubeErrorPanel *_error;
    YouTubePlayer *_player = nullptr;
};

} // namespace chatdesk
