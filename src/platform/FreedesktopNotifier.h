#pragma once

#include "platform/LazyBus.h"
#include "platform/Notifier.h"

#include <QHash>
#include <QList>

#include <optional>

namespace chatdesk {

// Notices through the desktop's notification server (org.freedesktop.Notifications on the
// session bus). Without a bus or a server the notices are dropped, once reported as a debug line,
// and the service is heard to be missing.
class FreedesktopNotifier : public Notifier {
    Q_OBJECT
public:
    // `appName` is what the server names the program by; `desktopEntry` names the installed
    // .desktop file (without its suffix), whose icon the server shows. The bus is reached with
    // the first notice.
    FreedesktopNotifier(const QString &appName, const QString &desktopEntry, LazyBus bus = {},
                        QObject *parent = nullptr);

    void show(const QString &tag, const Notice &notice, Shown how) override;
    void checkService() override;

    // The body as a server that reads markup in it shows it as typed.
    static QString escapeBody(const QString &text);

Q_SIGNALS:
    // The server answered a request to show a notice (or failed to).
    void settled();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    struct TagState {
        // The server's id of the last notice shown with the tag to be replaced, while it is up.
        uint shownId = 0;
        // A notice to replace the last one with once the server has told its id.
        std::optional<Notice> waiting;
        int pending = 0;
    };
    struct Early {
        QString tag;
        Notice notice;
        Shown how;
    };

    void askCapabilities();
    void showNow(const QString &tag, const Notice &notice, Shown how);
    void send(const QString &tag, const Notice &notice, std::optional<uint> replaces);
    void capabilitiesHeard(bool bodyMarkup);
    void reportUnavailable(const QString &reason);

    QString _appName;
    QString _desktopEntry;
    LazyBus _bus;
    // Whether the server reads markup in the body; unknown until it has said.
    std::optional<bool> _bodyMarkup;
    bool _asking = false;
    // Notices shown before the server said how it reads them, in order.
    QList<Early> _early;
    QHash<QString, TagState> _tags;
    QHash<uint, QString> _tagOfId;
    bool _subscribed = false;
    bool _reported = false;
};

} // namespace chatdesk
