/*
 * Turns a module name and a symbol into a function pointer: folders are tried in order, and the
 * first library that both loads and has the symbol wins.
 */
#include "ui/players/PlayerModuleLoader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>

namespace chatdesk {

namespace {

Q_LOGGING_CATEGORY(playerModules, "chatdesk.modules", QtWarningMsg)

} // namespace

QFunctionPointer PlayerModuleLoader::resolve(const char *module, const char *symbol) {
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList folders = QStringList{program + QStringLiteral("/../lib/chatdesk"), program} +
                                QCoreApplication::libraryPaths();
    // With the program in /opt/app/bin, chatdesk_youtube is first tried as
    // /opt/app/bin/../lib/chatdesk/libchatdesk_youtube.so.
    const QString file = QStringLiteral("/lib") + QLatin1String(module) + QStringLiteral(".so");
    for (const QString &folder : folders) {
        // Destroying a QLibrary does not unload it, so the returned pointer outlives this object.
        QLibrary library(folder + file);
        // An absent file and one that fails to load are treated alike: the search goes on.
        if (!library.load())
            continue;
        if (QFunctionPointer entry = library.resolve(symbol))
            return entry;
        qCWarning(playerModules) << "no" << symbol << "in" << library.fileName();
    }
    qCWarning(playerModules) << "the module" << module << "was not found in" << folders;
    return nullptr;
}

} // namespace chatdesk
