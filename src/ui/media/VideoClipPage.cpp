#include "VideoClipPage.h"

#include "VideoClipEntry.h"
#include "VideoClipView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace chatdesk {

void VideoClipPage::push(Navigator &navigator, const VideoClipEntry &entry) {
    auto *page = new VideoClipPage(entry.videoUrl());
    page->pushOn(navigator, headerBar(QStringLiteral("Video clip by @") + entry.nickname()));
}

VideoClipPage::VideoClipPage(const QString &clipUrl, QWidget *parent)
    : MediaPage(parent), _view(new VideoClipView(QUrl(clipUrl, QUrl::StrictMode))),
      _error(new QLabel) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_view, 1);
    _error->setObjectName(QStringLiteral("videoError"));
    _error->setTextFormat(Qt::PlainText);
    _error->setAlignment(Qt::AlignCenter);
    _error->setText(QStringLiteral("This video clip cannot be played."));
    _error->hide();
    column->addWidget(_error);
    column->addSpacing(20);
    setFocusProxy(_view);
    connect(_view, &VideoClipView::failed, _error, &QWidget::show);
}

void VideoClipPage::leftTop() {
    _view->setFullScreen(false);
    _view->player().stop();
}

} // namespace chatdesk
