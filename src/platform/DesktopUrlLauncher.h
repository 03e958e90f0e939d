#pragma once

#include "platform/UrlLauncher.h"

namespace chatdesk {

// The desktop's own browser, reached through the desktop's URL handling. Only web pages go
// there: any other scheme could start a local program or open a local file from a link that
// someone else typed into the chat.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) override;
    bool launch(const QUrl &url) override;
};

} // namespace chatdesk
