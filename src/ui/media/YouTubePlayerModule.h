#pragma once

#include "YouTubePlayerHost.h"

namespace chatdesk {

// The module that holds the YouTube player, loaded with the first YouTube page. It is looked
// for in lib/chatdesk beside the program's bin folder (an installed program), then beside the
// program itself (a build tree).
class YouTubePlayerModule {
public:
    YouTubePlayerModule() = delete;

    // The module's entry point; null when it cannot be loaded.
    static CreateYouTubePlayer entryPoint();
    // Looks in `folder` first: for programs other than chatdesk itself, such as the tests.
    static void setFolder(const QString &folder);
};

} // namespace chatdesk
