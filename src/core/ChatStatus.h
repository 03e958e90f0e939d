#pragma once

#include <QObject>
#include <QString>

namespace chatdesk {

// The connection notice shown while the chat is not online, and the two switches of the chat
// screen's app bar.
class StateFeatures : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool pvlock() const { return _pvlock; }
    bool keepawake() const { return _keepawake; }
    QString notice() const { return _notice; }

    // Sets the notice from a connection or server code; an unknown code keeps the notice, but
    // listeners hear about it all the same.
    void setnoticeconnections(const QString &code);
    void changepvlock();
    void changewakelock();

Q_SIGNALS:
    void changed();

private:
    bool _pvlock = true;
    bool _keepawake = true;
    QString _notice = QStringLiteral("Connecting...");
};

} // namespace chatdesk
