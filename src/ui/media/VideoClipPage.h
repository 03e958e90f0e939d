#pragma once

#include "core/MediaEntry.h"
#include "ui/media/MediaPage.h"
#include "ui/players/ClipPlayerHost.h"

class QLabel;

namespace chatdesk {

class Navigator;

// The page of a video clip entry: the clip's player from the multimedia module, and a line
// saying so when the clip cannot be played (the box alone would look like a clip waiting to
// start) or the module is missing.
class VideoClipPage : public MediaPage, private ClipPlayerHost {
    Q_OBJECT
public:
    static void push(Navigator &navigator, const VideoClipEntry &entry);

    explicit VideoClipPage(const QString &clipUrl, QWidget *parent = nullptr);

    // The player; null when the module that holds it could not be loaded.
    QWidget *view() const { return _player ? _player->view() : nullptr; }

protected:
    void leftTop() override;

private:
    void clipFailed(const QString &why) override;

    QLabel *_error;
    ClipPlayer *_player = nullptr;
};

} // namespace chatdesk
