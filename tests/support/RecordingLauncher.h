#pragma once

#include "platform/UrlLauncher.h"

#include <QList>
#include <QUrl>

#include <functional>

// A URL launcher that answers as the test says and notes what it was asked; `onLaunch` lets a
// test look at the world at the moment a link is opened.
class RecordingLauncher : public chatdesk::UrlLauncher {
public:
    bool canLaunch(const QUrl &url) override {
        asked << url;
        return can;
    }
    bool launch(const QUrl &url) override {
        launched << url;
        if (onLaunch)
            onLaunch();
        return true;
    }

    bool can = true;
    QList<QUrl> asked;
    QList<QUrl> launched;
    std::function<void()> onLaunch;
};
