/*
 * Picks a page by the kind of media the chat entry holds and hands that page's push just the
 * services and settings it takes.
 */
#include "ui/media/MediaPages.h"

#include "core/AppConfig.h"
#include "ui/media/AudioClipPage.h"
#include "ui/media/PicturePage.h"
#include "ui/media/VideoClipPage.h"
#include "ui/media/YouTubePage.h"

namespace chatdesk {

void MediaPages::open(Navigator &navigator, const ChatEntry &entry, const ChatServices &services,
                      const AppConfig &config) {
    // std::get_if gives null for a kind the entry does not hold, so at most one branch runs. A
    // kind added to ChatEntry still compiles without a branch here, and tapping it does nothing.
    if (const auto *picture = std::get_if<PictureEntry>(&entry))
        PicturePage::push(navigator, *picture, services.images, services.snackbars);
    else if (const auto *audio = std::get_if<AudioClipEntry>(&entry))
        AudioClipPage::push(navigator, *audio);
    else if (const auto *video = std::get_if<VideoClipEntry>(&entry))
        VideoClipPage::push(navigator, *video);
    else if (const auto *youTube = std::get_if<YouTubeEntry>(&entry))
        YouTubePage::push(navigator, *youTube, services.launcher, config.youTubeApiUrl());
}

} // namespace chatdesk
