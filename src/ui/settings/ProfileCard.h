#pragma once

#include "ui/widgets/AvatarPainter.h"
#include "ui/widgets/Palette.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

namespace chatdesk {

class ImageCache;
class Navigator;

// Another user's public profile: nickname, VIP mark, full-size picture and quote on one card.
// It shows the data it was made with and nothing else; it neither changes nor sends anything.
class ProfileCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb cardColor = Palette::profileCard;
    static constexpr QRgb textColor = Palette::profileText;
    static constexpr int avatarBandHeight = 450;
    static constexpr int badgePixelSize = FontSize::profileBadge;
    static constexpr int quoteMargin = 16;

    // `user` is the "public" object of the chosen user's data. A key that is missing or of
    // another type reads as empty (a quote, a nickname), as no VIP, or as a picture that
    // cannot be had.
    ProfileCard(const QJsonObject &user, ImageCache &images, QWidget *parent = nullptr);

    // Shows a new card above the current screen, under the "@nickname" title bar.
    static ProfileCard *push(Navigator &navigator, const QJsonObject &user, ImageCache &images);
    static QString titleOf(const QJsonObject &user);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCard();
    void paintAvatar(QWidget *band);

    QJsonObject _user;
    ImageCache &_images;
    AvatarPainter _avatars;
    QWidget *_band = nullptr;
    QTimer _spinner;
    QElapsedTimer _clock;
};

} // namespace chatdesk
