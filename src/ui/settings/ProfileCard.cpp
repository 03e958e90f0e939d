/*
 * Builds a one-page profile view from a user's JSON and paints its large picture. push() makes the
 * card and hands it to the navigator with a title bar; the constructor lays out the fixed parts
 * once, and after that only the avatar band changes. The band is painted from an event filter, and
 * each paint asks the image cache how the picture stands: that request starts the fetch, and its
 * answer picks the spinner, the picture or the fallback. The cache's `resolved` signal and the
 * spinner timer merely ask for another paint.
 */
#include "ui/settings/ProfileCard.h"

#include "ui/services/ImageCache.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace chatdesk {

namespace {

constexpr int cardMargin = 4;
constexpr int headerPadding = 16;
constexpr int headerHeight = 72;
// At 33 ms a frame, a turn of 1333 ms takes about 40 frames.
constexpr int spinnerFrameMs = 33;
constexpr int spinnerTurnMs = 1333;

// Plain text, so that markup in a nickname or quote shows as typed. The label has no parent until
// a layout takes it into a widget.
QLabel *cardLabel(const QString &name, const QString &text, int pixelSize) {
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

const QImage &fallbackPicture() {
    static const QImage picture(QStringLiteral(":/images/default_avatar.png"));
    return picture;
}

} // namespace

// `user` is copied, but `images` is kept by reference and must outlive the card.
ProfileCard::ProfileCard(const QJsonObject &user, ImageCache &images, QWidget *parent)
    : QWidget(parent), _user(user), _images(images), _avatars(images) {
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, QColor::fromRgba(Palette::stage));
    setPalette(black);

    // A long quote makes the card taller than the window; it scrolls then.
    auto *content = new QWidget;
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    centre->addStretch();
    // buildCard() also sets `_band`, so it has to run before the spinner is connected to it below.
    centre->addWidget(buildCard());
    centre->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content fills the viewport, which lets the two stretches centre a card shorter than the
    // window.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    _spinner.setInterval(spinnerFrameMs);
    connect(&_spinner, &QTimer::timeout, _band, qOverload<>(&QWidget::update));
    const QString avatar = _user.value(QStringLiteral("fullavatar")).toString();
    // The cache serves other views too, so signals for their URLs are passed over. It also signals
    // when a failed fetch may be tried again; the repaint then makes the new request.
    connect(&_images, &ImageCache::resolved, this, [this, avatar](const QString &url) {
        if (url == avatar)
            _band->update();
    });
    // paintAvatar() reads the spinner's phase from this clock, so it must run before the first
    // paint.
    _clock.start();
}

ProfileCard *ProfileCard::push(Navigator &navigator, const QJsonObject &user, ImageCache &images) {
    auto *profile = new ProfileCard(user, images);
    TitleBar bar;
    bar.title = titleOf(user);
    bar.color = QColor::fromRgba(Palette::header);
    navigator.push(profile, bar);
    return profile;
}

QString ProfileCard::titleOf(const QJsonObject &user) {
    return QStringLiteral("@") + user.value(QStringLiteral("nickname")).toString();
}

QWidget *ProfileCard::buildCard() {
    // Only a JSON true counts: a number 1 or a string "true" gives false.
    const bool vip = _user.value(QStringLiteral("is_vip")).toBool();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(
        QStringLiteral("#card { background-color: %1; border-radius: 4px; }"
                       "#card QLabel { color: %2; background: transparent; }")
            .arg(QColor::fromRgba(cardColor).name(), QColor::fromRgba(textColor).name()));
    auto *bands = new QVBoxLayout(card);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(headerPadding, 0, headerPadding, 0);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addStretch();
    QLabel *title = cardLabel(QStringLiteral("title"), titleOf(_user), FontSize::body);
    // The title's own width is ignored, so a long nickname cannot widen the card, which has no
    // horizontal scroll bar.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(title);
    names->addWidget(cardLabel(QStringLiteral("status"),
                               vip ? QStringLiteral("VIP") : QStringLiteral("Non VIP"),
                               FontSize::body));
    names->addStretch();
    header->addLayout(names, 1);
    header->addWidget(cardLabel(QStringLiteral("badge"),
                                vip ? QStringLiteral("💫") : QStringLiteral("🆕"), badgePixelSize));
    auto *headerBand = new QWidget;
    headerBand->setFixedHeight(headerHeight);
    // Setting the layout also gives the labels inside it, nested ones included, their parent.
    headerBand->setLayout(header);
    bands->addWidget(headerBand);

    _band = new QWidget;
    _band->setObjectName(QStringLiteral("avatarBand"));
    _band->setFixedHeight(avatarBandHeight);
    // The filter lets the card paint this plain widget without a subclass for it.
    _band->installEventFilter(this);
    bands->addWidget(_band);

    QLabel *quote = cardLabel(QStringLiteral("quote"),
                              _user.value(QStringLiteral("quote")).toString(), FontSize::body);
    quote->setAlignment(Qt::AlignCenter);
    quote->setWordWrap(true);
    quote->setContentsMargins(quoteMargin, quoteMargin, quoteMargin, quoteMargin);
    // An empty quote still keeps its band, one line high.
    quote->setMinimumHeight(quote->fontMetrics().height() + 2 * quoteMargin);
    bands->addWidget(quote);
    return card;
}

// Returning true keeps the band's own paint handler from running; every other event goes through
// unchanged.
bool ProfileCard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _band && event->type() == QEvent::Paint) {
        paintAvatar(_band);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProfileCard::paintAvatar(QWidget *band) {
    QPainter painter(band);
    const QString url = _user.value(QStringLiteral("fullavatar")).toString();
    // No drawn size is given, so the picture is decoded whole; image() below must be asked the
    // same way, since the size is part of the cache's key. An empty address is reported as Failed
    // and shows the fallback.
    const ImageCache::State state = _images.request(url);
    if (state == ImageCache::State::Loading) {
        // The phase runs from 0 up to, but not including, 1: after 2000 ms it is 667 / 1333, about
        // half a turn.
        const qreal phase = qreal(_clock.elapsed() % spinnerTurnMs) / spinnerTurnMs;
        _avatars.paintEntryAvatar(painter, band->rect(), url, phase);
        if (!_spinner.isActive())
            _spinner.start();
        return;
    }
    // Ready and Failed both end the animation; a later paint that finds a retry loading starts it
    // again.
    _spinner.stop();
    const QImage picture =
        state == ImageCache::State::Ready ? _images.image(url) : fallbackPicture();
    // The whole picture shows, as large as the band allows, in its middle.
    const QSize size = picture.size().scaled(band->size(), Qt::KeepAspectRatio);
    // An 800 x 800 picture in a band 600 wide and 450 high becomes 450 x 450, placed at (75, 0).
    const QRect place(
        QPoint((band->width() - size.width()) / 2, (band->height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, picture);
}

} // namespace chatdesk
