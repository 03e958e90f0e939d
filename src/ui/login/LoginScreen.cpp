#include "ui/login/LoginScreen.h"

#include "core/AppConfig.h"
#include "core/Diagnostics.h"
#include "core/Payload.h"
#include "core/Version.h"
#include "net/LoginRequest.h"
#include "platform/RememberedSignIn.h"
#include "platform/SettingsStore.h"
#include "platform/UrlLauncher.h"
#include "ui/widgets/PackagedIcon.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/PasswordLineEdit.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/StyledLine.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>

namespace chatdesk {

namespace {
const QColor formText = QColor::fromRgba(Palette::formText);
const QString appVersion = QStringLiteral(CHATDESK_VERSION "<beta>");
constexpr int margin = 16;
// On a wide window the form keeps a readable width and stands in the middle.
constexpr int columnWidth = 560;

// Lengths in UTF-16 code units, of the text as typed (blanks count).
QString nicknameRule(const QString &text) {
    if (text.isEmpty())
        return QStringLiteral("Username is required");
    if (text.size() < 4)
        return QStringLiteral("You need to have at least 4 character as your nickname");
    if (text.size() > 12)
        // Kept as the site and its users know it: do not mend.
        return QStringLiteral("Long nickname, chose shorter one");
    return {};
}

QString passwordRule(const QString &text) {
    return text.isEmpty() ? QStringLiteral("Password is required") : QString();
}

// What the user reads of the site's "error": a text as it is, anything else as JSON ("null"
// when the site gave no reason).
QString textForm(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The screen sets sizes and colours through fonts and palettes, not style sheets: a style sheet
// on a widget makes its whole look go through Qt's style sheet machinery, which costs the first
// window milliseconds for nothing a palette cannot say.
void setPixelSize(QWidget *widget, int pixelSize) {
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

void setLook(QWidget *widget, int pixelSize, const QColor &color) {
    setPixelSize(widget, pixelSize);
    QPalette palette = widget->palette();
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

QLabel *plainLabel(const QString &text, int pixelSize, const QColor &color) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    setLook(label, pixelSize, color);
    return label;
}

// A text field drawn as a thin black outline with rounded corners around a wide margin.
template <class Field> class Outlined : public Field {
public:
    Outlined() {
        this->setFrame(false);
        // The style adds two pixels of its own above and below the text of a frameless field.
        this->setTextMargins(inset, inset - 2, inset, inset - 2);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        Field::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outline = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The style fills the whole field: its corners outside the outline show the page again.
        QPainterPath corners;
        corners.setFillRule(Qt::OddEvenFill);
        corners.addRect(this->rect());
        corners.addRoundedRect(outline, radius, radius);
        painter.fillPath(corners, this->palette().window());
        painter.setPen(QPen(QColor::fromRgba(Palette::fieldOutline), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, radius, radius);
    }

private:
    // The outline and the space inside it.
    static constexpr int inset = 1 + 12;
    static constexpr qreal radius = 4;
};

// The flat grey button of the form, darker while pressed.
class FlatButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override {
        return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(2 * padding, 2 * padding);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgba(isDown() ? Palette::pressedButtonFace : Palette::buttonFace));
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

private:
    static constexpr int padding = 25;
};

// A picture that is a button, drawn without any frame around it.
class PictureButton : public QToolButton {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        icon().paint(&painter, rect(), Qt::AlignCenter);
    }
};

// A line of the screen's small print ending in a link; it wraps when the window is narrow.
StyledLine *linkLine(const QString &text, const QString &linkText, const QString &name) {
    auto *line = new StyledLine;
    line->setObjectName(name);
    line->setPieces(
        {{text}, {linkText, QColor::fromRgba(Palette::loginLink), QFont::Normal, true}});
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    setLook(line, FontSize::loginSmall, formText);
    return line;
}

// An outlined text field with its label above and its message below.
template <class Field>
QWidget *formField(const QString &label, const QString &hint, const QString &name, QLineEdit **edit,
                   QLabel **message) {
    auto *field = new QWidget;
    auto *layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(plainLabel(label, FontSize::login, formText));
    *edit = new Outlined<Field>;
    (*edit)->setObjectName(name);
    (*edit)->setPlaceholderText(hint);
    // A placeholder is gone once typed over; the name stays.
    (*edit)->setAccessibleName(hint);
    setPixelSize(*edit, FontSize::login);
    QPalette palette = (*edit)->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(Palette::placeholderText));
    (*edit)->setPalette(palette);
    layout->addWidget(*edit);
    *message = plainLabel({}, FontSize::loginMessage, QColor::fromRgba(Palette::errorText));
    (*message)->setObjectName(name + QStringLiteral("Message"));
    (*message)->setWordWrap(true);
    (*message)->hide();
    layout->addWidget(*message);
    return field;
}

void showMessage(QLabel *label, const QString &message) {
    label->setText(message);
    label->setVisible(!message.isEmpty());
}
} // namespace

LoginScreen::LoginScreen(const AppConfig &config, UrlLauncher &launcher, QWidget *parent)
    : QWidget(parent), _config(config), _launcher(launcher),
      _network(new QNetworkAccessManager(this)), _scroll(new QScrollArea), _logo(new PictureButton),
      _modeSentence(new StyledLine), _guestBox(new QCheckBox),
      _rememberBox(new QCheckBox(QStringLiteral("Remember me"))),
      _keyringMessage(plainLabel({}, FontSize::loginMessage, QColor::fromRgba(Palette::errorText))),
      _automaticBar(new QWidget), _automaticLine(plainLabel({}, FontSize::login, formText)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scroll);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on the blank page must not take the keyboard away from the fields.
    _scroll->setFocusPolicy(Qt::NoFocus);

    auto *column = new QWidget;
    column->setMaximumWidth(columnWidth);
    _scroll->setAlignment(Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(column);
    // In place before it is filled: set afterwards, the scroll area would lay the whole column out
    // at once for a size it is not shown at, and lay it out again when it shows.
    _scroll->setWidget(column);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(0);
    layout->addStretch();

    _logo->setObjectName(QStringLiteral("logo"));
    _logo->setIcon(packagedPngIcon(QStringLiteral(":/images/ic_launcher.png")));
    // A picture that links to the site, for the mouse; the keyboard starts at the nickname.
    _logo->setFocusPolicy(Qt::NoFocus);
    _logo->setAccessibleName(QStringLiteral("Open the site"));
    connect(_logo, &QToolButton::clicked, this, [this] { openLink(_config.siteUrl()); });
    layout->addWidget(_logo, 0, Qt::AlignHCenter);

    layout->addWidget(formField<QLineEdit>(QStringLiteral("Username *"), QStringLiteral("Username"),
                                           QStringLiteral("username"), &_nicknameInput,
                                           &_usernameMessage));
    layout->addSpacing(8);
    _passwordField =
        formField<PasswordLineEdit>(QStringLiteral("Password *"), QStringLiteral("Password"),
                                    QStringLiteral("password"), &_passwordInput, &_passwordMessage);
    layout->addWidget(_passwordField);

    auto *modeLine = new QHBoxLayout;
    modeLine->addStretch();
    _modeSentence->setObjectName(QStringLiteral("modeSentence"));
    setLook(_modeSentence, FontSize::login, formText);
    modeLine->addWidget(_modeSentence);
    _guestBox->setObjectName(QStringLiteral("guest"));
    connect(_guestBox, &QCheckBox::toggled, this, &LoginScreen::setGuestMode);
    modeLine->addWidget(_guestBox);
    modeLine->addStretch();
    layout->addLayout(modeLine);

    // Offered once the window gives the screen somewhere to keep it.
    _rememberBox->setObjectName(QStringLiteral("rememberMe"));
    setLook(_rememberBox, FontSize::login, formText);
    _rememberBox->hide();
    layout->addWidget(_rememberBox, 0, Qt::AlignHCenter);
    _keyringMessage->setObjectName(QStringLiteral("keyringMessage"));
    _keyringMessage->hide();
    layout->addWidget(_keyringMessage, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    auto *submit = new FlatButton(QStringLiteral("Submit"));
    submit->setObjectName(QStringLiteral("submit"));
    setLook(submit, FontSize::loginSubmit, formText);
    // Enter presses the button when the keyboard has reached it, as in a dialog.
    submit->setAutoDefault(true);
    connect(submit, &QPushButton::clicked, this, &LoginScreen::submit);
    layout->addWidget(submit, 0, Qt::AlignHCenter);

    _automaticBar->setObjectName(QStringLiteral("automaticSignIn"));
    auto *automatic = new QHBoxLayout(_automaticBar);
    automatic->setContentsMargins(0, 8, 0, 0);
    automatic->addStretch();
    _automaticLine->setObjectName(QStringLiteral("automaticLine"));
    automatic->addWidget(_automaticLine);
    auto *stop = new QPushButton(QStringLiteral("Stop"));
    stop->setObjectName(QStringLiteral("stopAutomaticSignIn"));
    stop->setAccessibleName(QStringLiteral("Stop signing in automatically"));
    connect(stop, &QPushButton::clicked, this, &LoginScreen::stopAutomaticSignIn);
    automatic->addWidget(stop);
    automatic->addStretch();
    _automaticBar->hide();
    layout->addWidget(_automaticBar);
    connect(_nicknameInput, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(_passwordInput, &QLineEdit::returnPressed, this, &LoginScreen::submit);

    layout->addSpacing(30);
    StyledLine *member = linkLine(QStringLiteral("Register to be a "), QStringLiteral("member"),
                                  QStringLiteral("member"));
    layout->addWidget(member);
    layout->addSpacing(35);
    auto *version =
        plainLabel(QStringLiteral("App Version ") + appVersion, FontSize::loginSmall, formText);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    StyledLine *terms = linkLine(QStringLiteral("By using our App you accept our "),
                                 QStringLiteral("terms and conditions"), QStringLiteral("terms"));
    layout->addWidget(terms);
    layout->addStretch();
    connect(member, &StyledLine::linkActivated, this, [this] {
        diagnosticLine(_config.registrationUrl());
        openLink(_config.registrationUrl());
    });
    connect(terms, &StyledLine::linkActivated, this, [this] { openLink(_config.termsUrl()); });

    // Too short a window cuts the top of the logo first: the column stays anchored at its end.
    QScrollBar *scrollBar = _scroll->verticalScrollBar();
    connect(scrollBar, &QScrollBar::rangeChanged, this,
            [this, scrollBar](int, int maximum) { scrollBar->setValue(maximum - _scrolledUp); });
    connect(scrollBar, &QScrollBar::valueChanged, this,
            [this, scrollBar](int value) { _scrolledUp = scrollBar->maximum() - value; });

    setGuestMode(false);
}

void LoginScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int side = window()->height() / 3;
    _logo->setFixedSize(side, side);
}

void LoginScreen::setGuestMode(bool guest) {
    _guestMode = guest;
    _passwordField->setVisible(!guest);
    // A field that comes back starts without a message, as a new field would.
    showMessage(_passwordMessage, {});
    if (guest)
        _modeSentence->setPieces(
            {{QStringLiteral("Member? ")},
             {QStringLiteral("unselect"), QColor::fromRgba(Palette::memberLink), QFont::Medium},
             {QStringLiteral(" to enter password")}});
    else
        // Kept as the site and its users know it: do not mend.
        _modeSentence->setPieces(
            {{QStringLiteral("Don't have account login as")},
             {QStringLiteral(" guest?"), QColor::fromRgba(Palette::guestLink)}});
    // The box has no words of its own: the sentence beside it is its label.
    _guestBox->setAccessibleName(_modeSentence->text());
}

void LoginScreen::submit() {
    const QString nicknameMessage = nicknameRule(_nicknameInput->text());
    const QString passwordMessage = _guestMode ? QString() : passwordRule(_passwordInput->text());
    showMessage(_usernameMessage, nicknameMessage);
    showMessage(_passwordMessage, passwordMessage);
    if (!nicknameMessage.isEmpty() || !passwordMessage.isEmpty())
        return;
    const QString nickname = _nicknameInput->text().trimmed();
    if (nickname.isEmpty())
        return;
    // In guest mode the hidden field still holds whatever was typed there; it goes along.
    const QString password = _passwordInput->text().trimmed();
    const int request = ++_requests;
    const bool guest = _guestMode;
    post(nickname, password, [this, request, nickname, guest, password](const QJsonObject &reply) {
        if (request <= _stoppedUpTo)
            return;
        showAutomaticSignIn(false);
        if (onReply(reply)) {
            showMessage(_keyringMessage, {});
            keepSignIn(nickname, guest, password);
        }
    });
}

void LoginScreen::post(const QString &nickname, const QString &password,
                       std::function<void(const QJsonObject &)> onReply) {
    const FormFields fields{{QStringLiteral("lang"), QStringLiteral("en")},
                            {QStringLiteral("formisset"), QStringLiteral("true")},
                            {QStringLiteral("pass-required"), QStringLiteral("true")},
                            {QStringLiteral("username"), nickname},
                            {QStringLiteral("password"), password}};
    postLogin(*_network, fields, _config.authorizationUrl(), this, std::move(onReply));
}

bool LoginScreen::renewSignIn(std::function<void(const QString &token)> done) {
    const std::optional<RememberedSignIn::Who> who = _memory ? _memory->remembered() : std::nullopt;
    if (!who)
        return false;
    const auto send = [this, done](const QString &nickname, const QString &password) {
        post(nickname, password, [done](const QJsonObject &reply) {
            const Payload payload(reply);
            // An unreadable reply throws and comes back as the failure value, whose "success"
            // is false.
            done(payload.boolean("success") ? payload.text("token") : QString());
        });
    };
    if (who->guest) {
        send(who->nickname, {});
        return true;
    }
    _memory->readPassword(who->nickname, this,
                          [send, done, nickname = who->nickname](const Keyring::Answer &answer) {
                              if (answer.outcome == Keyring::Outcome::Done)
                                  send(nickname, answer.secret);
                              else
                                  done({});
                          });
    return true;
}

void LoginScreen::keepSignIn(const QString &nickname, bool guest, const QString &password) {
    if (!_memory)
        return;
    if (!_rememberBox->isChecked()) {
        // Unticked, the user no longer wants to be remembered: what was kept goes, as with
        // "Forget me" (the logs aside), rather than stay behind with nothing to name it.
        if (_memory->remembered())
            _memory->forget(this, [this](const Keyring::Answer &answer) {
                if (answer.outcome == Keyring::Outcome::Refused)
                    simpleSnackbar(SnackbarHost::of(this),
                                   QStringLiteral("The keyring kept the password: ") +
                                       answer.reason,
                                   QColor::fromRgba(Palette::failureNotice));
            });
        return;
    }
    _memory->keep({nickname, guest}, password, this, [this](const Keyring::Answer &answer) {
        if (answer.outcome != Keyring::Outcome::Done)
            simpleSnackbar(SnackbarHost::of(this),
                           QStringLiteral("The keyring did not keep the password: ") +
                               answer.reason,
                           QColor::fromRgba(Palette::failureNotice));
    });
}

void LoginScreen::remember(RememberedSignIn &memory) {
    _memory = &memory;
    _rememberBox->show();
    const bool held = memory.takeHold();
    fillRemembered(!held);
}

void LoginScreen::fillRemembered(bool automatic) {
    const std::optional<RememberedSignIn::Who> who = _memory->remembered();
    if (!who)
        return;
    _nicknameInput->setText(who->nickname);
    _guestBox->setChecked(who->guest);
    _rememberBox->setChecked(true);
    showMessage(_keyringMessage, {});
    if (automatic)
        _automaticLine->setText(QStringLiteral("Signing in automatically as ") + who->nickname);
    showAutomaticSignIn(automatic);
    if (who->guest) {
        if (automatic)
            submit();
        return;
    }
    _memory->readPassword(who->nickname, this, [this](const Keyring::Answer &answer) {
        if (answer.outcome == Keyring::Outcome::Done) {
            _passwordInput->setText(answer.secret);
            if (_signingInAutomatically)
                submit();
            return;
        }
        // Nothing stored is touched: the keyring may be unlocked by the next start.
        showAutomaticSignIn(false);
        _passwordInput->clear();
        _passwordInput->setFocus();
        switch (answer.outcome) {
        case Keyring::Outcome::Missing:
            showMessage(_keyringMessage,
                        QStringLiteral("No keyring on this desktop: type your password"));
            break;
        case Keyring::Outcome::NotFound:
            // A locked keyring whose unlock prompt could not show answers this way too.
            showMessage(_keyringMessage,
                        QStringLiteral("The keyring gave no password (is it locked?): "
                                       "type your password"));
            break;
        default:
            showMessage(_keyringMessage,
                        QStringLiteral("The keyring is locked or refused (%1): type your "
                                       "password")
                            .arg(answer.reason.simplified()));
            break;
        }
    });
}

void LoginScreen::showAutomaticSignIn(bool on) {
    _signingInAutomatically = on;
    _automaticBar->setVisible(on);
}

void LoginScreen::stopAutomaticSignIn() {
    _stoppedUpTo = _requests;
    showAutomaticSignIn(false);
    _nicknameInput->setFocus();
}

bool LoginScreen::onReply(const QJsonObject &reply) {
    const Payload payload(reply);
    // A reply without a boolean "success", or a success without a token, throws here and comes
    // back as the failure value.
    if (payload.boolean("success")) {
        const QString token = payload.text("token");
        // Kept as the site and its users know it: do not mend.
        simpleSnackbar(SnackbarHost::of(this), QStringLiteral("Success, loading... the chat!"),
                       QColor::fromRgba(Palette::successNotice));
        emit signedIn(token);
        return true;
    }
    simpleSnackbar(SnackbarHost::of(this), textForm(reply.value(QStringLiteral("error"))),
                   QColor::fromRgba(Palette::failureNotice));
    return false;
}

void LoginScreen::openLink(const QString &url) {
    const QUrl target(url);
    if (_launcher.canLaunch(target))
        _launcher.launch(target);
    else
        simpleSnackbar(SnackbarHost::of(this), QStringLiteral("Couldn't open ") + url,
                       QColor::fromRgba(Palette::successNotice));
}

// The screen shows ready for the nickname, also when it shows again after the chat.
void LoginScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    _nicknameInput->setFocus();
}

} // namespace chatdesk
