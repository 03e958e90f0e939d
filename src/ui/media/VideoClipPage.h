#pragma once

#include "MediaPage.h"

class QLabel;

namespace chatdesk {

class Navigator;
class VideoClipEntry;
class VideoClipView;

// The page of a video clip entry: the clip's player, and a line saying so when the clip cannot
// be played (the box alone would look like a clip waiting to start).
class VideoClipPage : public MediaPage {
    Q_OBJECT
public:
    static void push(Navigator &navigator, const VideoClipEntry &entry);

    explicit VideoClipPage(const QString &clipUrl, QWidget *parent = nullptr);

    VideoClipView *view() const { return _view; }

protected:
    void leftTop() override;

private:
    VideoClipView *_view;
    QLabel *_error;
};

} // namespace chatdesk
