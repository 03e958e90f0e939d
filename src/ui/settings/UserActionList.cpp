#include "ui/settings/UserActionList.h"

#include "session/SharedState.h"
#include "ui/settings/SettingsIcons.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/Palette.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace chatdesk {

namespace {

constexpr int rowHeight = 56;
constexpr int rowPadding = 16;
constexpr int dividerHeight = 8;

// The row's style sheet reaches the label inside it, and the style sheet style drops a palette
// set on it whenever it polishes it again: the label's colour lies in the sheet, or it is drawn
// in the window's text colour (black, or white under a dark desktop palette).
const QString rowStyle =
    QStringLiteral("QPushButton { border: none; background: transparent; }"
                   "QPushButton:hover { background: %1; }"
                   "QPushButton:pressed { background: %2; }"
                   "QLabel#label { color: %3; }")
        .arg(Palette::css(Palette::rowHover), Palette::css(Palette::rowPressed),
             Palette::css(Palette::primaryText));

QLabel *label(const QString &text) {
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(FontSize::actionLabel);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel *icon(const QPixmap &picture) {
    auto *icon = new QLabel;
    icon->setPixmap(picture);
    icon->setFixedSize(SettingsIcons::side, SettingsIcons::side);
    return icon;
}

// The address as shown: text as it is, other values in their JSON form; none when the server
// sent no address.
std::optional<QString> addressText(const QJsonValue &ip) {
    switch (ip.type()) {
    case QJsonValue::String:
        return ip.toString();
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return ip.toVariant().toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(ip.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(ip.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

} // namespace

UserActionList::UserActionList(const QJsonObject &user, SharedState &shared, QWidget *parent)
    : QScrollArea(parent), _user(user), _shared(shared) {
    setFrameShape(QFrame::NoFrame);
    // The rows are the Tab stops; the area around them is none, and no nameless one.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    _rows = new QVBoxLayout(list);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    addOptions();
    _rows->addStretch();
    setWidget(list);
    viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
}

void UserActionList::addOptions() {
    const QString nickname = _user.value(QStringLiteral("nickname")).toString();
    if (_shared.user.isAdmin()) {
        // Only an address the server sent is shown; a row of "null" would tell nobody anything.
        if (const auto address = addressText(_user.value(QStringLiteral("ip")))) {
            QLabel *row = label(*address);
            row->setObjectName(QStringLiteral("address"));
            QPalette palette = row->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgba(addressColor));
            row->setPalette(palette);
            row->setAlignment(Qt::AlignCenter);
            row->setMinimumHeight(rowHeight);
            _rows->addWidget(row);
        }
        addRow(QStringLiteral("Ban ") + nickname,
               [this] { request(ChatSession::UserAction::Ban); });
    }
    if (_shared.user.isStaff())
        addRow(QStringLiteral("Kick ") + nickname,
               [this] { request(ChatSession::UserAction::Kick); });
    addRow(QStringLiteral("Private ") + nickname,
           [this] { request(ChatSession::UserAction::PrivateRoom); });
    _ignored = _shared.pool.isUserIgnored(_user.value(QStringLiteral("uid")).toString());
    // Kept as the site and its users know it: do not mend.
    addRow((_ignored ? QStringLiteral("Uningnore ") : QStringLiteral("Ignore ")) + nickname,
           [this] { toggleIgnore(); });
    if (_user.value(QStringLiteral("isreg")).toBool())
        addRow(QStringLiteral("@") + nickname + QStringLiteral("'s Profile "),
               [this] { Q_EMIT profileRequested(); });
}

void UserActionList::addRow(const QString &text, std::function<void()> onTap) {
    if (_rows->count() > 0)
        _rows->addWidget(divider(dividerHeight, UserActionList::dividerColor));
    auto *row = new QPushButton;
    row->setObjectName(QStringLiteral("option"));
    row->setAccessibleName(text);
    row->setStyleSheet(rowStyle);
    row->setFixedHeight(rowHeight);
    row->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowPadding, 0, rowPadding, 0);
    layout->setSpacing(rowPadding);
    QLabel *leading = icon(SettingsIcons::list(QColor::fromRgba(leadingIconColor)));
    QLabel *title = label(text);
    QLabel *trailing = icon(SettingsIcons::arrowBack(QColor::fromRgba(trailingIconColor)));
    for (QLabel *part : {leading, title, trailing}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(part, part == title ? 1 : 0);
    }
    connect(row, &QPushButton::clicked, this, std::move(onTap));
    _rows->addWidget(row);
}

void UserActionList::request(ChatSession::UserAction action) {
    _shared.session.requestUserAction(action, _user.value(QStringLiteral("uid")).toString());
    Q_EMIT finished();
}

void UserActionList::toggleIgnore() {
    const QString uid = _user.value(QStringLiteral("uid")).toString();
    // Neither way tells the pool's watchers: what is on screen stays, later messages are dropped.
    if (_ignored)
        _shared.pool.unignoreUser(uid);
    else
        _shared.pool.ignoreUser(uid);
    Q_EMIT finished();
}

} // namespace chatdesk
