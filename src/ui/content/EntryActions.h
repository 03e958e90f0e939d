#pragma once

#include "core/ChatEntry.h"
#include "ui/content/EntryTarget.h"
#include "ui/widgets/Palette.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

class QWidget;

namespace chatdesk {

class SnackbarHost;
class TextEditingController;
class UrlLauncher;

// What the user does with an entry: opens a media entry's page or a link, replies to its
// sender, copies its text or address. A tap, Enter, a screen reader's action and the entry's
// menu all come here.
class EntryActions : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb unopenableLinkColor = Palette::successNotice;

    EntryActions(TextEditingController &input, UrlLauncher &launcher, SnackbarHost &snackbars,
                 QObject *parent = nullptr);

    // `link` is the address tapped in a message; without it a link message opens its text.
    void tap(const ChatEntry &entry, EntryTarget target, const QString &link = QString());
    // What Enter does: opens a media entry or a link message, replies to a message.
    void activate(const ChatEntry &entry);
    // The actions a screen reader offers on the entry, and doing one of them.
    QStringList names(const ChatEntry &entry) const;
    void perform(const ChatEntry &entry, const QString &action);

    // Opens at `at` the menu of `entry`, with what applies to it. `link` is the address the
    // pointer is on, if any, which a message's other addresses give way to; `selected` is what
    // the mouse selected when that holds some of the entry, copied in place of the entry's
    // text; `name` is what a screen reader calls the menu. An action finds its entry
    // again with `again` when chosen, since others may have come or gone meanwhile: null when
    // it is gone.
    void openMenu(QWidget *parent, QPoint at, const ChatEntry &entry, const QString &link,
                  const QString &selected, const QString &name,
                  const std::function<const ChatEntry *()> &again);

Q_SIGNALS:
    // A media entry was opened: its page should open.
    void mediaRequested(const chatdesk::ChatEntry &entry);

private:
    void openLink(const QString &link);

    TextEditingController &_input;
    UrlLauncher &_launcher;
    SnackbarHost &_snackbars;
};

} // namespace chatdesk
