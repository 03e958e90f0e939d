#pragma once

#include <QObject>
#include <QString>

namespace chatdesk {

// The connection notice shown while the chat is not online, whether the chat it keeps is waiting
// for the connection to come back by itself, and the two switches of the chat screen's app bar.
class ChatStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool privateRoomsLocked() const { return _privateRoomsLocked; }
    bool keepAwake() const { return _keepAwake; }
    QString notice() const { return _notice; }
    // The connection dropped and is being made again, with the chat kept to read and write in.
    bool reconnecting() const { return _reconnecting; }

    // Sets the notice from a connection or server code; an unknown code keeps the notice, but
    // listeners hear about it all the same. True when the code was known.
    bool setNoticeFromCode(const QString &code);
    void setReconnecting(bool reconnecting);
    void togglePrivateRoomsLock();
    void toggleKeepAwake();

Q_SIGNALS:
    void changed();

private:
    bool _privateRoomsLocked = true;
    bool _keepAwake = true;
    bool _reconnecting = false;
    QString _notice = QStringLiteral("Connecting...");
};

} // namespace chatdesk
