#pragma once

#include "core/MediaEntry.h"
#include "ui/media/MediaPage.h"
#include "ui/players/ClipPlayerHost.h"

class QLabel;

namespace chatdesk {

class Navigator;

// The page of an audio clip entry: plays the clip, with play/pause (also Space), a position
// slider that seeks, the elapsed and total time and the volume, from the multimedia module. A
// clip that cannot be fetched or played, or a missing module, is said so in one line.
class AudioClipPage : public MediaPage, private ClipPlayerHost {
    Q_OBJECT
public:
    static void push(Navigator &navigator, const AudioClipEntry &entry);

    explicit AudioClipPage(const QString &clipUrl, QWidget *parent = nullptr);

    // The player's view, from the module that holds it; null when the module could not be loaded.
    QWidget *player() const { return _player ? _player->view() : nullptr; }

protected:
    void leftTop() override;

private:
    void clipFailed(const QString &why) override;

    QLabel *_error;
    ClipPlayer *_player = nullptr;
};

} // namespace chatdesk
