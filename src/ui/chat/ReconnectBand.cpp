/*
 * Lays a fixed-size ring and a word-wrapped label side by side in one row, and passes the notice
 * straight through to the label. The label holds the only copy of the text, so notice() reads back
 * from it what setNotice() put there.
 */
#include "ui/chat/ReconnectBand.h"

#include "ui/widgets/Palette.h"
#include "ui/widgets/ProgressRing.h"

#include <QBoxLayout>
#include <QLabel>

namespace chatdesk {

namespace {

constexpr int ringSize = 20;
constexpr int padding = 8;

} // namespace

// The look of the waiting screen, the ring included, on a strip of the pane.
ReconnectBand::ReconnectBand(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reconnectBand"));
    setAccessibleName(QStringLiteral("Connection"));
    setAutoFillBackground(true);
    QPalette stage = palette();
    stage.setColor(QPalette::Window, QColor::fromRgba(Palette::stage));
    stage.setColor(QPalette::WindowText, QColor::fromRgba(Palette::stageText));
    setPalette(stage);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(padding);
    auto *ring = new ProgressRing(2, QColor::fromRgba(Palette::stageText));
    ring->setObjectName(QStringLiteral("reconnectRing"));
    ring->setFixedSize(ringSize, ringSize);
    row->addWidget(ring);
    _notice = new QLabel;
    _notice->setObjectName(QStringLiteral("reconnectNotice"));
    // Without this QLabel guesses the format, and a notice that looks like markup would be shown
    // as rich text.
    _notice->setTextFormat(Qt::PlainText);
    _notice->setWordWrap(true);
    // The stretch gives the label all the width the ring leaves.
    row->addWidget(_notice, 1);
}

void ReconnectBand::setNotice(const QString &notice) {
    _notice->setText(notice);
}

QString ReconnectBand::notice() const {
    return _notice->text();
}

} // namespace chatdesk
