/*
 * Builds the page around a clip player whose creating function is looked up in a separately loaded
 * module, so a missing module leaves a page with only a message. The page passes itself to that
 * function, and a failure comes back through clipFailed, which reveals the error line prepared
 * beforehand. When another screen takes the top, MediaPage calls leftTop, which stops the player.
 */
#include "ui/media/AudioClipPage.h"

#include "core/MediaEntry.h"
#include "ui/players/PlayerModuleLoader.h"

#include <QBoxLayout>
#include <QLabel>
#include <QShortcut>

namespace chatdesk {

void AudioClipPage::push(Navigator &navigator, const AudioClipEntry &entry) {
    auto *page = new AudioClipPage(entry.source());
    // Kept as the site and its users know it: do not mend.
    page->pushOn(navigator, headerBar(QStringLiteral("Audio CLip by @") + entry.nickname()));
}

AudioClipPage::AudioClipPage(const QString &clipUrl, QWidget *parent)
    : MediaPage(parent), _error(new QLabel) {
    _error->setObjectName(QStringLiteral("audioError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setAlignment(Qt::AlignCenter);
    _error->setText(QStringLiteral("This audio clip cannot be played."));
    _error->hide();

    // The line is in place before the player, which may find the clip unplayable at once.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    // The layout also makes the page the label's parent, so a later show() reveals it here instead
    // of opening a separate window.
    column->addWidget(_error);
    column->addStretch();
    const auto createPlayer = PlayerModuleLoader::entryPoint<CreateClipPlayer>(
        PlayerModuleLoader::multimedia, createAudioClipPlayerSymbol);
    if (createPlayer) {
        _player = createPlayer(QUrl(clipUrl, QUrl::StrictMode), this);
        column->insertWidget(0, _player->view());
        auto *space = new QShortcut(Qt::Key_Space, this);
        space->setContext(Qt::WidgetWithChildrenShortcut);
        // With the view as context object, the connection ends when the view is destroyed.
        connect(space, &QShortcut::activated, _player->view(),
                [this] { _player->togglePlaying(); });
    } else {
        _error->setText(QStringLiteral(
            "Audio clips cannot be played: the media player of chatdesk is not installed."));
        _error->show();
    }
}

void AudioClipPage::clipFailed(const QString &why) {
    _error->setText(_error->text() + QLatin1Char('\n') + why);
    _error->show();
}

void AudioClipPage::leftTop() {
    if (_player)
        _player->stop();
}

} // namespace chatdesk
