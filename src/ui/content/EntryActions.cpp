/*
 * Turns what is chosen on a chat entry into its effect: text put into the input, an address
 * launched, text copied, or the mediaRequested signal. activate() and perform() only pick a target
 * and hand it to tap(), which does the work. openMenu() decides its rows from the entry as it is
 * when the menu opens, then looks the entry up again when a row is chosen.
 */
#include "ui/content/EntryActions.h"

#include "core/BareLinks.h"
#include "core/CopyToInput.h"
#include "core/EntryFacts.h"
#include "core/TextEditingController.h"
#include "platform/UrlLauncher.h"
#include "ui/content/EntryText.h"
#include "ui/widgets/SnackbarHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace chatdesk {

namespace {

// names() hands out these strings and perform() recognises them by equality, so they are
// identifiers as well as labels, and both methods must use the same constants.
const QString openAction = QStringLiteral("Open");
const QString replyAction = QStringLiteral("Reply");

// A plain message gives false even when an address stands in its text, so names() offers no Open
// for it; the menu finds such an address through messageAddress().
bool opens(const ChatEntry &entry) {
    if (const auto *message = std::get_if<TextMessage>(&entry))
        return message->isHyperlink();
    return !std::holds_alternative<ServerNotice>(entry);
}

// The address a message's menu opens and copies: the one under the pointer, the message's own
// when it is a link, or else the first in its text.
QString messageAddress(const TextMessage &message, const QString &link) {
    if (!link.isEmpty())
        return link;
    if (message.isHyperlink())
        return message.text();
    // The positions from bareLinks() count in `shown`, so the address is cut from that string and
    // not from message.text().
    const QString shown = EntryText::shown(message.text());
    const QList<BareLink> links = bareLinks(shown);
    return links.isEmpty() ? QString() : shown.mid(links.first().start, links.first().length);
}

} // namespace

EntryActions::EntryActions(TextEditingController &input, UrlLauncher &launcher,
                           SnackbarHost &snackbars, QObject *parent)
    : QObject(parent), _input(input), _launcher(launcher), _snackbars(snackbars) {}

void EntryActions::tap(const ChatEntry &entry, EntryTarget target, const QString &link) {
    switch (target) {
    case EntryTarget::Nickname:
        // The reply goes before what is already typed: with sender Ann and "hi" in the input,
        // copyToInput() gets "@Ann, hi".
        _input.setValue(
            copyToInput(QLatin1Char('@') + senderOf(entry) + QStringLiteral(", ") + _input.text()));
        break;
    case EntryTarget::Link:
        // An empty `link` is allowed only with a TextMessage, since std::get throws
        // std::bad_variant_access for the other kinds.
        openLink(link.isEmpty() ? std::get<TextMessage>(entry).text() : link);
        break;
    case EntryTarget::Media:
        Q_EMIT mediaRequested(entry);
        break;
    case EntryTarget::None:
        break;
    }
}

void EntryActions::activate(const ChatEntry &entry) {
    if (const auto *message = std::get_if<TextMessage>(&entry))
        tap(entry, message->isHyperlink() ? EntryTarget::Link : EntryTarget::Nickname);
    else if (!std::holds_alternative<ServerNotice>(entry))
        tap(entry, EntryTarget::Media);
}

QStringList EntryActions::names(const ChatEntry &entry) const {
    QStringList actions;
    if (opens(entry))
        actions.append(openAction);
    if (!senderOf(entry).isEmpty())
        actions.append(replyAction);
    return actions;
}

void EntryActions::perform(const ChatEntry &entry, const QString &action) {
    if (action == openAction)
        tap(entry,
            std::holds_alternative<TextMessage>(entry) ? EntryTarget::Link : EntryTarget::Media);
    else if (action == replyAction)
        tap(entry, EntryTarget::Nickname);
}

void EntryActions::openMenu(QWidget *parent, QPoint at, const ChatEntry &entry, const QString &link,
                            const QString &selected, const QString &name,
                            const std::function<const ChatEntry *()> &again) {
    // popup() below returns while the menu is still open, so the menu must outlive this call and
    // deletes itself on closing. For the same reason the actions capture what they need by value.
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(name);
    const auto add = [&](const QString &text, auto action) {
        // `this` is the connection's context: if this object is destroyed before the menu,
        // choosing a row calls nothing.
        menu->addAction(text, this, [again, action] {
            const ChatEntry *now = again();
            if (!now)
                return;
            // A copy: what the action sets off may change the pool under a reference.
            const ChatEntry copy = *now;
            action(copy);
        });
    };
    const auto copy = [](const QString &text) {
        // The text is fixed when the menu opens, but the row still goes through `again`, so
        // nothing is copied once the entry is gone.
        return [text](const ChatEntry &) { QGuiApplication::clipboard()->setText(text); };
    };

    QString address = addressOf(entry);
    if (const auto *message = std::get_if<TextMessage>(&entry)) {
        address = messageAddress(*message, link);
        if (!address.isEmpty())
            add(QStringLiteral("Open link"),
                [this, address](const ChatEntry &) { openLink(address); });
    } else if (!std::holds_alternative<ServerNotice>(entry)) {
        add(openAction, [this](const ChatEntry &now) { tap(now, EntryTarget::Media); });
    }
    if (std::holds_alternative<TextMessage>(entry) || std::holds_alternative<ServerNotice>(entry))
        add(QStringLiteral("Copy text"), copy(selected.isEmpty() ? textOf(entry) : selected));
    if (!address.isEmpty())
        add(QStringLiteral("Copy link address"), copy(address));
    if (!senderOf(entry).isEmpty())
        add(replyAction, [this](const ChatEntry &now) { tap(now, EntryTarget::Nickname); });
    menu->popup(at);
}

void EntryActions::openLink(const QString &link) {
    // Strict parsing leaves a malformed address as an invalid QUrl, where the default tolerant
    // mode would try to mend it.
    const QUrl url(link, QUrl::StrictMode);
    if (_launcher.canLaunch(url))
        _launcher.launch(url);
    else
        simpleSnackbar(_snackbars, QStringLiteral("Couldn't open ") + link,
                       QColor::fromRgba(unopenableLinkColor));
}

} // namespace chatdesk
