/*
 * Builds a page around a clip player that comes from a module loaded at run time, so the page also
 * has to work with no player at all. The constructor places the error line, then asks for the
 * player; after that the player reports failures through clipFailed, and leftTop stops it.
 */
#include "ui/media/VideoClipPage.h"

#include "core/MediaEntry.h"
#include "ui/players/PlayerModuleLoader.h"

#include <QLabel>
#include <QVBoxLayout>

namespace chatdesk {

void VideoClipPage::push(Navigator &navigator, const VideoClipEntry &entry) {
    auto *page = new VideoClipPage(entry.source());
    page->pushOn(navigator, headerBar(QStringLiteral("Video clip by @") + entry.nickname()));
}

VideoClipPage::VideoClipPage(const QString &clipUrl, QWidget *parent)
    : MediaPage(parent), _error(new QLabel) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _error->setObjectName(QStringLiteral("videoError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setAlignment(Qt::AlignCenter);
    _error->setText(QStringLiteral("This video clip cannot be played."));
    _error->hide();
    // The line is in place before the player, which may find the clip unplayable at once.
    column->addWidget(_error);
    column->addSpacing(20);
    const auto createView = PlayerModuleLoader::entryPoint<CreateClipPlayer>(
        PlayerModuleLoader::multimedia, createVideoClipPlayerSymbol);
    if (createView) {
        // The player may call clipFailed before _player is assigned, so that method must touch
        // only _error.
        _player = createView(QUrl(clipUrl, QUrl::StrictMode), this);
        column->insertWidget(0, _player->view(), 1);
        setFocusProxy(_player->view());
    } else {
        _error->setText(QStringLiteral(
            "Video clips cannot be played: the media player of chatdesk is not installed."));
        _error->show();
        column->insertStretch(0);
        column->addStretch();
    }
}

void VideoClipPage::clipFailed(const QString &why) {
    // Appends, so the reason lands on a line below the constructor's sentence; a second failure
    // would add a third line.
    _error->setText(_error->text() + QLatin1Char('\n') + why);
    _error->show();
}

void VideoClipPage::leftTop() {
    if (_player)
        _player->stop();
}

} // namespace chatdesk
