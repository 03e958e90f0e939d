#pragma once

#include <QPalette>
#include <QRgb>
#include <QString>

class QApplication;

namespace chatdesk {

// The program's named colours, for every screen, named by the part they colour. Values are
// ARGB: take them with QColor::fromRgba, which keeps their alpha. Every text colour holds at
// least 4.5:1 (WCAG AA) against what it is drawn on, with the program's own palette applied.
class Palette {
public:
    Palette() = delete;

    // The tones the roles below share; screens name a role, not a tone.
    static constexpr QRgb black = 0xFF000000;
    static constexpr QRgb white = 0xFFFFFFFF;
    static constexpr QRgb blue = 0xFF2196F3;
    static constexpr QRgb lightBlue = 0xFF03A9F4;
    static constexpr QRgb blueGrey = 0xFF2A3E50;
    static constexpr QRgb slateBlue = 0xFF315D80;
    static constexpr QRgb grey = 0xFF9E9E9E;
    static constexpr QRgb lightGrey = 0xFFBDBDBD;
    static constexpr QRgb paleGrey = 0xFFE0E0E0;
    static constexpr QRgb offWhite = 0xFFFAFAFA;
    static constexpr QRgb paleGreen = 0xFFE8F5E9;
    static constexpr QRgb paleRed = 0xFFFFCDD2;
    static constexpr QRgb lightGreen = 0xFF8BC34A;
    static constexpr QRgb black54 = 0x8A000000;
    static constexpr QRgb black26 = 0x42000000;
    static constexpr QRgb black12 = 0x1F000000;
    static constexpr QRgb white60 = 0x99FFFFFF;

    // The look of the toolkit's own widgets, light whatever the desktop's palette is: the
    // fixed colours here are drawn beside and on top of it, and were chosen against it.
    static constexpr QRgb window = 0xFFEFEFEF;
    static constexpr QRgb windowText = black;
    static constexpr QRgb base = white;
    static constexpr QRgb text = black;
    static constexpr QRgb highlight = 0xFF308CC6;
    static constexpr QRgb highlightedText = white;
    static constexpr QRgb disabledText = 0xFFBEBEBE;
    static constexpr QRgb disabledDark = 0xFFBEBEBE;
    static constexpr QRgb disabledHighlight = 0xFF919191;

    // Buttons that act, switches that are on, rings that turn.
    static constexpr QRgb accent = blue;
    // The title bar of a screen that names no colour of its own.
    static constexpr QRgb titleBar = blue;
    // Text and icons on a title bar: white on dark colours, black on light ones.
    static constexpr QRgb textOnDark = white;
    static constexpr QRgb textOnLight = black;

    // Pages and bars.
    static constexpr QRgb page = 0xFFF5F8F1;
    static constexpr QRgb header = blueGrey;
    static constexpr QRgb headerText = white;
    static constexpr QRgb headerSecondaryText = white60;
    static constexpr QRgb divider = black12;
    static constexpr QRgb rowHover = 0x0A000000;
    static constexpr QRgb rowPressed = black12;
    // Behind what waits or stands alone: the waiting chat, a profile's picture, a player.
    static constexpr QRgb stage = black;
    static constexpr QRgb stageText = white;

    // Texts on light backgrounds.
    static constexpr QRgb primaryText = 0xDD000000;
    static constexpr QRgb secondaryText = black54;
    static constexpr QRgb plainText = black;
    // Texts on the toolkit's window colour, which is darker than the page: black54 and the
    // lighter greys fall below 4.5:1 there.
    static constexpr QRgb formText = 0x99000000;
    static constexpr QRgb mutedText = 0xFF616161;
    static constexpr QRgb placeholderText = 0xFF757575;
    static constexpr QRgb errorText = 0xFFC62828;

    // Short notices: one that went well, one that did not.
    static constexpr QRgb successNotice = paleGreen;
    static constexpr QRgb failureNotice = paleRed;
    static constexpr QRgb noticeText = black;
    // The chat screen's own notices.
    static constexpr QRgb chatNotice = black;

    // The sign-in screen.
    static constexpr QRgb loginLink = 0xFF01579B;
    static constexpr QRgb guestLink = 0xFFC2185B;
    static constexpr QRgb memberLink = 0xFFAD1457;
    static constexpr QRgb fieldOutline = black;
    static constexpr QRgb buttonFace = paleGrey;
    static constexpr QRgb pressedButtonFace = lightGrey;

    // Chat entries.
    static constexpr QRgb entryRow = offWhite;
    // A message that names the signed-in user: a warm background and a bar at its leading edge,
    // so that it stands out without relying on the colour alone.
    static constexpr QRgb mentionBackground = 0xFFFFF3C4;
    static constexpr QRgb mentionBar = 0xFFFFB300;
    static constexpr QRgb timeText = mutedText;
    // The line of a notice, on the light blue or grey of its box.
    static constexpr QRgb roomNoticeText = formText;
    static constexpr QRgb link = 0xFF1976D2;
    static constexpr QRgb joinNotice = 0xFFE3F2FD;
    static constexpr QRgb otherNotice = paleGrey;
    static constexpr QRgb emptyAvatar = lightGrey;
    static constexpr QRgb mediaIcon = blueGrey;
    // What a search of the messages found, on any row background; the match the search is on
    // stands out from the others.
    static constexpr QRgb findMatch = 0xFFFFE082;
    // The wavy line under a misspelt word in the input.
    static constexpr QRgb spellingMark = 0xFFD32F2F;
    static constexpr QRgb currentFindMatch = 0xFFFF9632;

    // The room tabs and the user list.
    static constexpr QRgb focusedTab = slateBlue;
    static constexpr QRgb idleTab = black26;
    static constexpr QRgb idleTabText = white60;
    static constexpr QRgb hoveredTab = 0x1EFFFFFF;
    static constexpr QRgb tabStripEdge = black;
    static constexpr QRgb unreadBadge = 0xFFD32F2F;
    static constexpr QRgb userRow = slateBlue;
    static constexpr QRgb userNameText = white;
    static constexpr QRgb hoveredUserRow = 0x14FFFFFF;
    static constexpr QRgb userRowRule = black12;
    static constexpr QRgb userPaneRule = 0x3DFFFFFF;
    static constexpr QRgb quoteText = 0xFFE1F5FE;
    static constexpr QRgb typingText = black;

    // The icons of the chat's app bar.
    static constexpr QRgb settingsIcon = white60;
    static constexpr QRgb disconnectIcon = 0xFFF44336;
    static constexpr QRgb lockedIcon = 0xFFEF9A9A;
    static constexpr QRgb unlockedIcon = 0xFFB2FF59;
    static constexpr QRgb stayConnectedIcon = lightGreen;
    static constexpr QRgb mayDisconnectIcon = paleRed;

    // The settings page and the user actions.
    static constexpr QRgb activeIcon = lightGreen;
    static constexpr QRgb inactiveIcon = grey;
    static constexpr QRgb linkIcon = 0xFF607D8B;
    static constexpr QRgb footerText = mutedText;
    static constexpr QRgb defaultTextColor = black;
    static constexpr QRgb chosenColorRing = 0xB4FFFFFF;
    static constexpr QRgb actionIcon = lightBlue;
    static constexpr QRgb cautionIcon = paleRed;
    static constexpr QRgb addressText = 0xFF757575;
    static constexpr QRgb actionDivider = 0xFF4CAF50;
    static constexpr QRgb closeBar = 0xFF448AFF;
    static constexpr QRgb closeText = white;
    static constexpr QRgb scrim = black54;
    static constexpr QRgb panel = white;
    static constexpr QRgb profileCard = 0xFF64B5F6;
    static constexpr QRgb profileText = 0xFFF5F5F5;

    // A question's answers.
    static constexpr QRgb yesAnswer = blue;
    static constexpr QRgb noAnswer = grey;

    // The switch.
    static constexpr QRgb switchOffThumb = offWhite;
    static constexpr QRgb switchOffTrack = 0x52000000;
    static constexpr QRgb switchFocus = black12;
    static constexpr QRgb switchShadow = 0x28000000;

    // The video player's overlay.
    static constexpr QRgb videoPlayed = 0xB2FF0000;
    static constexpr QRgb videoBuffered = 0x333232C8;
    static constexpr QRgb videoBarBackground = 0x7FC8C8C8;
    static constexpr QRgb videoVeil = black26;
    static constexpr QRgb videoPlayArrow = white;

    // The text colour that reads best on an opaque `background`: textOnDark or textOnLight.
    static QRgb textOn(QRgb background);

    // The colour as a style sheet writes it, alpha included.
    static QString css(QRgb colour);

    // The toolkit's palette of the light look, every role of every group named.
    static QPalette lightLook();
    // Gives the application the style and the palette the colours here were chosen for, in
    // place of whatever the desktop offers: a dark desktop palette under fixed light pages
    // leaves dark text on dark ground. Called before any window is made. The application's font
    // is EmojiText's business (EmojiText::withColorEmoji).
    static void applyTo(QApplication &application);
};

// The program's font sizes in pixels, named by the text they size.
struct FontSize {
    FontSize() = delete;

    static constexpr int body = 16;
    static constexpr int small = 13;
    static constexpr int subtitle = 14;
    static constexpr int barTitle = 20;
    // The send button's picture, drawn as large as an icon font would draw it.
    static constexpr int icon = 30;
    static constexpr int userMark = 25;
    static constexpr int typing = 17;
    static constexpr int notice = 14;
    static constexpr int settingsTitle = 16;
    static constexpr int settingsBody = 14;
    static constexpr int colorName = 14;
    static constexpr int actionLabel = 16;
    static constexpr int closeButton = 14;
    static constexpr int profileBadge = 30;
    static constexpr int login = 16;
    static constexpr int loginSmall = 14;
    static constexpr int loginSubmit = 25;
    static constexpr int loginMessage = 12;

    // A length given at the standard text size (100 %), at `percent` of it, rounded.
    static constexpr int scaled(int pixels, int percent) { return (pixels * percent + 50) / 100; }
};

} // namespace chatdesk
