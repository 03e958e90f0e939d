#pragma once

#include <QUrl>

namespace chatdesk {

// Opens web links in the system browser. Screens hold it by reference so that tests can stand
// in a launcher that only records what it was asked.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // Whether launch() would hand the link to the browser at all.
    virtual bool canLaunch(const QUrl &url) = 0;
    // Asks the system to open the link; true when the request was accepted.
    virtual bool launch(const QUrl &url) = 0;
};

} // namespace chatdesk
