/*
 * Gives the pages a filled background and tells a page when it is no longer on top. pushOn hands
 * the page to the navigator, then listens to currentChanged for as long as the page exists.
 */
#include "ui/media/MediaPage.h"

#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"

namespace chatdesk {

MediaPage::MediaPage(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Palette::page));
    setPalette(palette);
}

TitleBar MediaPage::headerBar(const QString &title) {
    TitleBar bar;
    bar.title = title;
    bar.color = QColor::fromRgba(Palette::header);
    return bar;
}

void MediaPage::pushOn(Navigator &navigator, TitleBar bar) {
    navigator.push(this, std::move(bar));
    // The navigator frees the page later; its sound must not outlive its leaving.
    connect(&navigator, &Navigator::currentChanged, this, [this](QWidget *top) {
        // Each later change that leaves another screen on top calls this again, so an override
        // must bear repeated calls.
        if (top != this)
            leftTop();
    });
}

} // namespace chatdesk
