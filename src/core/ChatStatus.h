#pragma once

#include <QObject>
#include <QString>

namespace chatdesk {

// The connection notice shown while the chat is not online, and the two switches of the chat
// screen's app bar.
class ChatStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool privateRoomsLocked() const { return _privateRoomsLocked; }
    bool keepAwake() const { return _keepAwake; }
    QString notice() const { return _notice; }

    // Sets the notice from a connection or server code; an unknown code keeps the notice, but
    // listeners hear about it all the same.
    void setNoticeFromCode(const QString &code);
    void togglePrivateRoomsLock();
    void toggleKeepAwake();

Q_SIGNALS:
    void changed();

private:
    bool _privateRoomsLocked = true;
    bool _keepAwake = true;
    QString _notice = QStringLiteral("Connecting...");
};

} // namespace chatdesk
