#pragma once

#include <QFunctionPointer>
#include <QString>

namespace chatdesk {

// The modules that hold what needs a large part of the toolkit: the YouTube player (Qt
// WebEngine) and the clip players and sounds (Qt Multimedia). Each is loaded on first use,
// looked for in lib/chatdesk beside the program's bin folder (an installed program), then beside
// the program itself (a build tree).
class PlayerModuleLoader {
public:
    static constexpr char youTube[] = "chatdesk_youtube";
    static constexpr char multimedia[] = "chatdesk_multimedia";

    PlayerModuleLoader() = delete;

    // The entry point `symbol` of `module`; null when either cannot be found. The answer is
    // kept: a module that is missing stays missing for the run.
    template <typename EntryPoint>
    static EntryPoint entryPoint(const char *module, const char *symbol) {
        return reinterpret_cast<EntryPoint>(resolve(module, symbol));
    }
    // Looks in `folder` first: for programs other than chatdesk itself, such as the tests.
    static void setFolder(const QString &folder);

private:
    static QFunctionPointer resolve(const char *module, const char *symbol);
};

} // namespace chatdesk
