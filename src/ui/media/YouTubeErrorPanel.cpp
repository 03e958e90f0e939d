/*
 * Fills one panel with either of two kinds of failure: showError for one with a code,
 * showUnreachable for one without. The constructor builds the widgets once and the two methods
 * only change texts and visibility, so each sets both the code line and the button to undo what
 * the other may have left. A click on the button is passed on as a signal; the panel opens nothing
 * itself.
 */
#include "ui/media/YouTubeErrorPanel.h"
#include "ui/widgets/Palette.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace chatdesk {

YouTubeErrorPanel::YouTubeErrorPanel(QWidget *parent)
    : QWidget(parent), _message(new QLabel), _code(new QLabel),
      _watchElsewhere(new QPushButton(QStringLiteral("Watch on YouTube"))) {
    setObjectName(QStringLiteral("youTubeError"));
    // A child widget does not paint its own Window colour by default; without this the stage
    // colour set below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Palette::stage));
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Palette::stageText));
    setPalette(palette);

    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    _message->setObjectName(QStringLiteral("youTubeErrorMessage"));
    _code->setObjectName(QStringLiteral("youTubeErrorCode"));
    for (QLabel *label : {_message, _code}) {
        // The message can contain the entry's own text, so markup in it must appear as typed and
        // not be rendered.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    _watchElsewhere->setObjectName(QStringLiteral("youTubeWatchElsewhere"));
    _watchElsewhere->setToolTip(QStringLiteral("Open the video in the browser"));
    _watchElsewhere->hide();
    connect(_watchElsewhere, &QPushButton::clicked, this,
            &YouTubeErrorPanel::watchElsewhereRequested);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(_message);
    column->addWidget(_code);
    column->addWidget(_watchElsewhere, 0, Qt::AlignHCenter);
    column->addStretch();
}

QString YouTubeErrorPanel::messageFor(int code, const QString &text) {
    switch (code) {
    case 1:
        // The one case that uses `text`: "abc" gives "Invalid Video ID = abc".
        return QStringLiteral("Invalid Video ID = ") + text;
    case 2:
        return QStringLiteral("The request contains an invalid parameter value.");
    case 5:
        return QStringLiteral("The requested content cannot be played by the player.");
    case 100:
        return QStringLiteral("The video requested was not found.");
    case 101:
    case 150:
        return QStringLiteral("Playback on other apps has been disabled by the video owner.");
    case 105:
        return QStringLiteral("Exact error cannot be determined for this video.");
    // An unlisted code still gets a message, and showError puts the number beneath it: 7 shows
    // "Unknown Error" and "Error Code: 7".
    default:
        return QStringLiteral("Unknown Error");
    }
}

void YouTubeErrorPanel::showError(int code, const QString &text) {
    _message->setText(messageFor(code, text));
    _code->setText(QStringLiteral("Error Code: %1").arg(code));
    _code->show();
    _watchElsewhere->hide();
}

void YouTubeErrorPanel::showUnreachable(bool canWatchElsewhere) {
    _message->setText(QStringLiteral("YouTube could not be reached. Check the connection and "
                                     "open the video again."));
    _code->clear();
    _code->hide();
    _watchElsewhere->setVisible(canWatchElsewhere);
}

} // namespace chatdesk
