#include "platform/DesktopUrlLauncher.h"

#include <QDesktopServices>

namespace chatdesk {

bool DesktopUrlLauncher::canLaunch(const QUrl &url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool DesktopUrlLauncher::launch(const QUrl &url) {
    // Checked again here so that no caller can skip the check by forgetting to ask first.
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

} // namespace chatdesk
