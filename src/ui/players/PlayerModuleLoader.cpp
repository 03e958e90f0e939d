/*
 * Resolves a symbol from a named module and remembers the answer. entryPoint casts what resolve
 * returns, and resolve calls load only for a pair of module and symbol it has not seen. setFolder
 * therefore has to come before the first lookup it should affect.
 */
#include "ui/players/PlayerModuleLoader.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>

namespace chatdesk {

namespace {

Q_LOGGING_CATEGORY(playerModules, "chatdesk.modules", QtWarningMsg)

QString &extraFolder() {
    static QString folder;
    return folder;
}

QFunctionPointer load(const QString &module, const char *symbol) {
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{program + QStringLiteral("/../lib/chatdesk"), program};
    if (!extraFolder().isEmpty())
        folders.prepend(extraFolder());
    const QString file = QStringLiteral("/lib") + module + QStringLiteral(".so");
    for (const QString &folder : folders) {
        QLibrary library(folder + file);
        if (!library.load())
            continue;
        // A library that loads but lacks the symbol does not end the search; the next folder is
        // still tried.
        if (QFunctionPointer entry = library.resolve(symbol))
            return entry;
        qCWarning(playerModules) << "no" << symbol << "in" << library.fileName();
    }
    qCWarning(playerModules) << "the module" << module << "was not found in" << folders;
    return nullptr;
}

} // namespace

void PlayerModuleLoader::setFolder(const QString &folder) {
    extraFolder() = folder;
}

QFunctionPointer PlayerModuleLoader::resolve(const char *module, const char *symbol) {
    static QHash<QByteArray, QFunctionPointer> found;
    const QByteArray key = QByteArray(module) + '/' + symbol;
    const auto known = found.constFind(key);
    if (known != found.constEnd())
        return *known;
    // Null is stored as well, so a failed search and its warnings are not repeated for the same
    // pair.
    return found[key] = load(QString::fromLatin1(module), symbol);
}

} // namespace chatdesk
