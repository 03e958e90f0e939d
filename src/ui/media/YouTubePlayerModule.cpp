/*
 * Searches a short list of folders for the YouTube player's library and hands out its entry point.
 * The search runs once, on the first call of entryPoint, so setFolder has an effect only before
 * that call.
 */
#include "YouTubePlayerModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>

namespace chatdesk {

namespace {

Q_LOGGING_CATEGORY(youTubeModule, "chatdesk.youtube", QtWarningMsg)

QString &extraFolder() {
    static QString folder;
    return folder;
}

} // namespace

void YouTubePlayerModule::setFolder(const QString &folder) {
    extraFolder() = folder;
}

CreateYouTubePlayer YouTubePlayerModule::entryPoint() {
    // The static keeps a null result too, so a later call does not search again.
    static CreateYouTubePlayer entry = [] {
        const QString program = QCoreApplication::applicationDirPath();
        QStringList folders{program + QStringLiteral("/../lib/chatdesk"), program};
        if (!extraFolder().isEmpty())
            folders.prepend(extraFolder());
        for (const QString &folder : folders) {
            // QLibrary does not unload in its destructor, so the pointer stays usable after
            // `module` is gone.
            QLibrary module(folder + QStringLiteral("/libchatdesk_youtube.so"));
            if (!module.load())
                continue;
            if (auto entry = reinterpret_cast<CreateYouTubePlayer>(
                    module.resolve(createYouTubePlayerSymbol)))
                return entry;
            qCWarning(youTubeModule) << "no player in" << module.fileName();
        }
        qCWarning(youTubeModule) << "the YouTube player module was not found in" << folders;
        return CreateYouTubePlayer(nullptr);
    }();
    return entry;
}

} // namespace chatdesk
