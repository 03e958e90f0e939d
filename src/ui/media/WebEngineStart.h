#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace chatdesk {

// Whether Qt WebEngine can start in this process. Its Chromium does not fail a page when it
// cannot start: it ends the whole program. So the YouTube page asks here before it loads the
// module that holds the web engine, and shows its panel instead.
class WebEngineStart {
public:
    // What the answer depends on, as Qt WebEngine and its Chromium read it at their start.
    struct Conditions {
        // Chromium's own test: the real user is root.
        bool root = false;
        // QTWEBENGINE_DISABLE_SANDBOX is set, whatever its value.
        bool sandboxDisabled = false;
        // QTWEBENGINE_CHROMIUM_FLAGS when set; Chromium then reads its switches there alone.
        std::optional<QString> chromiumFlags;
        // The program's arguments, its name first; those after --webEngineArgs go to Chromium.
        QStringList arguments;
        // The helper program each web page runs in, QtWebEngineProcess, is where Qt looks for it.
        bool helperFound = true;
    };

    WebEngineStart() = delete;

    static Conditions current();
    static bool possible(const Conditions &conditions);
};

} // namespace chatdesk
