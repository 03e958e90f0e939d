/*
 * Builds the settings page as a scrolling column of rows over a fixed version footer, and keeps
 * the rows in step with the settings behind them. A click on a switch's row toggles the switch;
 * its toggled signal changes the setting, stores it through keep() where there is a store, and
 * ends in rebuild(). That method writes titles, icons and switch positions back from the shared
 * switches and the store, with signals blocked so that it does not set itself off again. The rows
 * must therefore exist before the constructor's first rebuild(). The other rows open the profile
 * picture page or forget the user, and report trouble in a snackbar.
 */
#include "ui/settings/SettingsPage.h"

#include "core/AppConfig.h"
#include "core/NotificationSwitches.h"
#include "core/Version.h"
#include "platform/ChatLogWriter.h"
#include "platform/RememberedSignIn.h"
#include "platform/SettingsStore.h"
#include "platform/Tray.h"
#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "ui/settings/NotificationServiceLine.h"
#include "ui/settings/SettingsIcons.h"
#include "ui/settings/TextColorChoice.h"
#include "ui/settings/WritingSettings.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuestionDialog.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

namespace chatdesk {

namespace {

constexpr int rowHeight = 56;
constexpr int rowPadding = 16;
constexpr int leadingWidth = 40;
constexpr int dividerHeight = 16;
constexpr int pickerGap = 5;
constexpr int creditGap = 8;
constexpr int bottomGap = 5;

// The row's style sheet reaches the labels inside it, and the style sheet style drops a palette
// set on them whenever it polishes them again: the title's colour lies in the sheet, or the
// title is drawn in the window's text colour (black, or white under a dark desktop palette).
const QString rowStyle =
    QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"
                   "QPushButton:hover { background: %1; }"
                   "QPushButton:pressed { background: %2; }"
                   "QLabel#title { color: %3; }")
        .arg(Palette::css(Palette::rowHover), Palette::css(Palette::rowPressed),
             Palette::css(Palette::primaryText));

// The format is set before the text, so that markup in it is shown as typed; the footer's "<beta>"
// relies on this.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A list row: a picture at its start, a title, and whatever stands at its end. The whole row is
// one button, so that a tap anywhere on it counts.
QPushButton *tile(const QString &name, QLabel *icon, QLabel *title, QWidget *trailing) {
    auto *row = new QPushButton;
    row->setObjectName(name);
    row->setStyleSheet(rowStyle);
    row->setMinimumHeight(rowHeight);
    row->setCursor(Qt::PointingHandCursor);
    row->setFocusPolicy(Qt::TabFocus);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowPadding, rowPadding / 2, rowPadding, rowPadding / 2);
    layout->setSpacing(rowPadding);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedWidth(leadingWidth);
    icon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name is what the sheet's `QLabel#title` rule matches; under another name the title loses
    // its colour.
    title->setObjectName(QStringLiteral("title"));
    QFont font = title->font();
    font.setPixelSize(FontSize::settingsTitle);
    title->setFont(font);
    // Long titles wrap, as they do in a narrow window.
    title->setWordWrap(true);
    // Ignored leaves the title's own width out of the row's, so a long title wraps instead of
    // pushing the row wider than the page, which has no horizontal scroll bar.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Clicks on the picture and the title fall through to the button. The trailing widget is left
    // out, because a switch there takes its own clicks; one that is only a picture must set the
    // attribute itself.
    for (QWidget *passive : {static_cast<QWidget *>(icon), static_cast<QWidget *>(title)})
        passive->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    layout->addWidget(title, 1);
    layout->addWidget(trailing);
    return row;
}

} // namespace

SettingsPage::SettingsPage(SharedState &shared, UrlLauncher &launcher, Notifier *notifier,
                           QWidget *parent, SettingsKeeping keeping)
    : QWidget(parent), _config(shared.config), _user(shared.user), _switches(shared.notifications),
      _launcher(launcher), _memory(keeping.memory), _logFolder(keeping.logFolder) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Palette::page));
    setPalette(palette);
    // Set on the page so that child widgets without a font of their own inherit this size; tile()
    // overrides it for titles.
    QFont body = font();
    body.setPixelSize(FontSize::settingsBody);
    setFont(body);

    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _audio = addSwitchRow(column, QStringLiteral("audioRow"));
    column->addWidget(divider(dividerHeight, Palette::divider));
    _notices = addSwitchRow(column, QStringLiteral("noticesRow"));
    column->addWidget(divider(dividerHeight, Palette::divider));
    _desktopNotices = addSwitchRow(column, QStringLiteral("desktopNoticesRow"));
    // Needs the toggle made by the line before, since it writes its message into that switch's
    // accessible description.
    _serviceLine = new NotificationServiceLine(notifier, _desktopNotices.toggle);
    column->addWidget(_serviceLine);
    column->addWidget(divider(dividerHeight, Palette::divider));
    if (_user.isRegistered()) {
        column->addWidget(profilePictureRow());
        column->addWidget(divider(dividerHeight, Palette::divider));
    }
    auto *writing = new WritingSettings(shared.writing);
    writing->setObjectName(QStringLiteral("writingRows"));
    column->addWidget(writing);
    column->addWidget(divider(dividerHeight, Palette::divider));
    // Stored switches are added only where there is a store, which is why rebuild() and forgetMe()
    // use `_memory` without testing it.
    if (_memory) {
        if (keeping.tray)
            addStoredSwitch(column, QStringLiteral("keepInTrayRow"),
                            QLatin1String(Tray::keepRunningKey),
                            QStringLiteral("Keep running in the tray when the window is closed"));
        addStoredSwitch(column, QStringLiteral("keepLogsRow"),
                        QLatin1String(ChatLogWriter::keepKey),
                        QStringLiteral("Keep a log of my rooms"));
        column->addWidget(forgetMeRow());
        column->addWidget(divider(dividerHeight, Palette::divider));
    }
    QLabel *pick = plainLabel(QStringLiteral("Pick a text color"));
    pick->setObjectName(QStringLiteral("pickLabel"));
    pick->setAlignment(Qt::AlignCenter);
    column->addWidget(pick);
    column->addSpacing(pickerGap);

    auto *colors = new QHBoxLayout;
    colors->setContentsMargins(pickerGap, 0, pickerGap, 0);
    colors->setSpacing(0);
    colors->addStretch();
    for (const auto &entry : AppConfig::textColors())
        colors->addWidget(new TextColorChoice(entry.first, shared.session));
    colors->addStretch();
    column->addLayout(colors);
    column->addSpacing(pickerGap);
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The settings are the Tab stops, and Tab scrolls each into view; the area is none.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the list follow the viewport's width, so titles wrap to the window; with the horizontal
    // bar off, anything wider would be cut.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, bottomGap);
    page->setSpacing(0);
    page->addWidget(scroll, 1);
    // Added outside the scroll area, so the version stays at the bottom while the settings scroll.
    page->addWidget(getAppVersion());

    // One handler serves the three shared switches, with a member pointer choosing the field. The
    // inner lambda outlives this constructor, so it copies the field and the key rather than
    // referring to the locals.
    const auto connectSwitch = [this](SwitchRow &row, bool NotificationSwitches::*field,
                                      const char *key) {
        connect(row.toggle, &ToggleSwitch::toggled, this, [this, field, key](bool on) {
            _switches.*field = on;
            keep(QLatin1String(key), on);
            rebuild();
        });
    };
    connectSwitch(_audio, &NotificationSwitches::sound, NotificationSwitches::soundKey);
    connectSwitch(_notices, &NotificationSwitches::text, NotificationSwitches::textKey);
    connectSwitch(_desktopNotices, &NotificationSwitches::desktop,
                  NotificationSwitches::desktopKey);
    // Gives the switch rows their first titles, icons and positions; until now their labels are
    // empty.
    rebuild();
}

SettingsPage *SettingsPage::push(Navigator &navigator, SharedState &shared, UrlLauncher &launcher,
                                 Notifier *notifier, SettingsKeeping keeping) {
    auto *page = new SettingsPage(shared, launcher, notifier, nullptr, keeping);
    TitleBar bar;
    bar.title = QStringLiteral("Settings");
    bar.color = QColor::fromRgba(Palette::header);
    bar.centerTitle = true;
    navigator.push(page, bar);
    return page;
}

SettingsPage::SwitchRow SettingsPage::addSwitchRow(QVBoxLayout *column, const QString &name) {
    // The last member, the row's button, is null until tile() has made it from the other three;
    // rebuild() needs it for the accessible name.
    SwitchRow row{new QLabel, plainLabel(QString()), new ToggleSwitch, nullptr};
    row.toggle->setObjectName(QStringLiteral("switch"));
    QPushButton *tileButton = tile(name, row.icon, row.title, row.toggle);
    // One Tab stop per setting: the switch, which says on or off; the row is for the mouse.
    tileButton->setFocusPolicy(Qt::NoFocus);
    row.tile = tileButton;
    // The click only flips the switch; the work hangs on the switch's toggled signal, so mouse and
    // keyboard take the same path.
    connect(tileButton, &QPushButton::clicked, row.toggle, &ToggleSwitch::toggle);
    column->addWidget(tileButton);
    return row;
}

QWidget *SettingsPage::profilePictureRow() {
    auto *icon = new QLabel;
    icon->setPixmap(SettingsIcons::pictureInPicture(QColor::fromRgba(linkIconColor)));
    auto *link = new QLabel;
    link->setObjectName(QStringLiteral("linkIcon"));
    link->setPixmap(SettingsIcons::link(QColor::fromRgba(linkIconColor)));
    // tile() does not do this for the trailing widget, and without it a click on the link picture
    // might not reach the row.
    link->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString title = QStringLiteral("Change your profile photograph");
    QPushButton *row = tile(QStringLiteral("profilePictureRow"), icon, plainLabel(title), link);
    // The button has no text of its own, as the title is a child label, so a screen reader needs
    // the name given here.
    row->setAccessibleName(title);
    connect(row, &QPushButton::clicked, this, &SettingsPage::openProfilePicturePage);
    return row;
}

// Adds a switch whose state lies only in the store under `key`, unlike the first three, which live
// in the shared switches. Its title stays the same whether on or off.
void SettingsPage::addStoredSwitch(QVBoxLayout *column, const QString &name, const QString &key,
                                   const QString &title) {
    const SwitchRow row = addSwitchRow(column, name);
    column->addWidget(divider(dividerHeight, Palette::divider));
    // Copies the row's pointers, which lets rebuild() reach the widgets after this local is gone.
    _storedSwitches.append({row, key, title});
    connect(row.toggle, &ToggleSwitch::toggled, this, [this, key](bool on) {
        keep(key, on);
        // Reads the store again, so the switch shows what the store holds and not merely what was
        // clicked.
        rebuild();
    });
}

// Without a store this does nothing and shows no notice; the three shared switches then still
// change in memory. With one, a failed write is reported but not undone here.
void SettingsPage::keep(const QString &key, const QVariant &value) {
    if (_memory && !_memory->settings().setValue(key, value))
        simpleSnackbar(SnackbarHost::of(this), QStringLiteral("The settings could not be kept"),
                       QColor::fromRgba(Palette::failureNotice));
}

QWidget *SettingsPage::forgetMeRow() {
    auto *icon = new QLabel;
    icon->setPixmap(SettingsIcons::person(QColor::fromRgba(linkIconColor)));
    const QString title = QStringLiteral("Forget me");
    QPushButton *row = tile(QStringLiteral("forgetMeRow"), icon, plainLabel(title), new QWidget);
    row->setAccessibleName(title);
    row->setAccessibleDescription(
        QStringLiteral("Removes the kept sign-in, password, settings and chat logs"));
    connect(row, &QPushButton::clicked, this, &SettingsPage::forgetMe);
    return row;
}

// Works in three steps: the question, then the remembered sign-in, then the logs. The last two run
// in callbacks, so this method can return before anything is removed.
void SettingsPage::forgetMe() {
    askQuestion(
        this,
        QStringLiteral("Forget me: remove the kept sign-in, password, settings and "
                       "chat logs?"),
        [this](bool yes) {
            if (!yes)
                return;
            _memory->forget(this, [this](const Keyring::Answer &answer) {
                // A refusal ends it here with the keyring's reason, before the log folder is
                // touched; every other outcome goes on to the logs.
                if (answer.outcome == Keyring::Outcome::Refused) {
                    simpleSnackbar(SnackbarHost::of(this),
                                   QStringLiteral("The keyring kept the password: ") +
                                       answer.reason,
                                   QColor::fromRgba(Palette::failureNotice));
                    return;
                }
                // The empty test must come first: QDir takes an empty path as the current
                // directory, which would then be deleted with all it holds. A folder that does not
                // exist counts as removed. When some file resists, the others are still deleted,
                // hence "not all" in the notice.
                const bool logsGone = _logFolder.isEmpty() || QDir(_logFolder).removeRecursively();
                simpleSnackbar(
                    SnackbarHost::of(this),
                    logsGone ? QStringLiteral("Nothing of yours is kept any more")
                             : QStringLiteral("The logs could not all be "
                                              "removed: ") +
                                   _logFolder,
                    QColor::fromRgba(logsGone ? Palette::successNotice : Palette::failureNotice));
                // The store may have changed under the stored switches, so they are read again.
                rebuild();
            });
        });
}

QWidget *SettingsPage::getAppVersion() {
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("appVersion"));
    auto *lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(creditGap);
    QPalette grey = block->palette();
    grey.setColor(QPalette::WindowText, QColor::fromRgba(footerColor));
    for (const QString &text :
         {QStringLiteral("chatdesk, a desktop chat client"), QStringLiteral("made with Qt"),
          QStringLiteral("App Version " CHATDESK_VERSION "<beta>")}) {
        QLabel *line = plainLabel(text);
        line->setAlignment(Qt::AlignCenter);
        line->setPalette(grey);
        lines->addWidget(line);
    }
    return block;
}

// Safe to call at any time after the rows are built, since it only copies state to widgets. The
// titles of the shared switches name what a click would do, so sound that is on reads "Disable
// audio notifications".
void SettingsPage::rebuild() {
    const auto show = [](SwitchRow &row, bool on, const QString &title, const QPixmap &icon) {
        // Without it, setChecked() would emit toggled, whose handler stores the value and calls
        // rebuild() again. The block ends when `show` returns.
        const QSignalBlocker quiet(row.toggle);
        row.toggle->setChecked(on);
        row.title->setText(title);
        row.toggle->setAccessibleName(title);
        row.tile->setAccessibleName(title);
        row.icon->setPixmap(icon);
    };
    const bool sound = _switches.sound;
    const bool notices = _switches.text;
    const bool desktopNotices = _switches.desktop;
    const auto colorFor = [](bool on) {
        return QColor::fromRgba(on ? activeIconColor : inactiveIconColor);
    };
    show(_audio, sound,
         sound ? QStringLiteral("Disable audio notifications")
               : QStringLiteral("Enable audio notifications"),
         SettingsIcons::bell(colorFor(sound)));
    // Kept as the site and its users know them: do not mend.
    show(_notices, notices,
         notices ? QStringLiteral("Disable log out login notification")
                 : QStringLiteral("Enable log out login notifications"),
         SettingsIcons::person(colorFor(notices)));
    show(_desktopNotices, desktopNotices,
         desktopNotices ? QStringLiteral("Disable desktop notifications")
                        : QStringLiteral("Enable desktop notifications"),
         SettingsIcons::speechBubble(colorFor(desktopNotices)));
    // Passed on at every rebuild; the line itself ignores a state it already has.
    _serviceLine->setSwitchedOn(desktopNotices);
    for (StoredSwitch &stored : _storedSwitches) {
        // Reads as off when the store has no value for the key.
        const bool on = _memory->settings().flag(stored.key, false);
        show(stored.row, on, stored.title, SettingsIcons::list(colorFor(on)));
    }
}

std::optional<QUrl> SettingsPage::profilePictureUrl(const QString &nickname) const {
    // The nickname is one path segment: escaped, so that a "/", "?" or "#" in it cannot lead
    // elsewhere. Browsers resolve "." and ".." even when escaped, so those cannot be sent at all.
    if (nickname == QLatin1String(".") || nickname == QLatin1String(".."))
        return std::nullopt;
    // Non-ASCII letters are escaped as UTF-8 bytes, so the result is plain ASCII and fromLatin1
    // loses nothing. For example "a/b é" becomes "a%2Fb%20%C3%A9", and the path
    // "/members/a%2Fb%20%C3%A9/profile/change-avatar/".
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(nickname));
    return QUrl(_config.siteUrl() + QStringLiteral("/members/") + segment +
                QStringLiteral("/profile/change-avatar/"));
}

void SettingsPage::openProfilePicturePage() {
    // The page lies on the site, so whether the site can be opened at all is what decides, and
    // what the notice names.
    const QString site = _config.siteUrl();
    const std::optional<QUrl> page = profilePictureUrl(_user.nickname());
    // The missing page is tested first, so past this block `page` holds a value and can be
    // dereferenced. A nickname of "." or ".." ends in the same notice as a site that cannot be
    // opened.
    if (!page || !_launcher.canLaunch(QUrl(site))) {
        simpleSnackbar(SnackbarHost::of(this), QStringLiteral("Couldn't open ") + site,
                       QColor::fromRgba(Palette::successNotice));
        return;
    }
    _launcher.launch(*page);
}

} // namespace chatdesk
