#pragma once

#include <QFunctionPointer>
#include <QString>

namespace chatdesk {

// The modules that hold what needs a large part of the toolkit: the YouTube player (Qt
// WebEngine) and the clip players and sounds (Qt Multimedia). Each is loaded on first use,
// looked for in lib/chatdesk beside the program's bin folder (an installed program), beside the
// program itself (a build tree), then in the application's library paths (where other programs,
// such as the tests, add the folder of the build tree's modules).
class PlayerModuleLoader {
public:
    static constexpr char youTube[] = "chatdesk_youtube";
    static constexpr char multimedia[] = "chatdesk_multimedia";

    PlayerModuleLoader() = delete;

    // The entry point `symbol` of `module`; null when either cannot be found. A module once
    // loaded stays loaded for the run, and is not read again.
    template <typename EntryPoint>
    static EntryPoint entryPoint(const char *module, const char *symbol) {
        return reinterpret_cast<EntryPoint>(resolve(module, symbol));
    }

private:
    static QFunctionPointer resolve(const char *module, const char *symbol);
};

} // namespace chatdesk
