#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <optional>

namespace chatdesk {

// Who the signed-in user is, as the greeting tells, and where they are: the room in focus, and
// the default room, the first one in focus, which the server acts in.
class SignedInUser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Fills the record from the greeting's own record, field by field; a missing or mistyped
    // key throws PayloadError there, keeping what was set before it. The greeting's room comes
    // into focus.
    void setData(const QJsonValue &payload);
    void setCurrentRoomId(const QString &id);

    // Each throws std::logic_error before the greeting has set it.
    QString currentRoomId() const;
    QString uid() const;
    QString nickname() const;
    QString avatar() const;

    bool connected() const { return _connected; }
    bool isRegistered() const { return _isRegistered; }
    bool isAdmin() const { return _isAdmin; }
    bool isStaff() const { return _isStaff; }
    QString defaultRoomId() const { return _defaultRoomId; }
    // Whether the greeting named the user and the room, so that currentRoomId and the
    // record's texts can be read.
    bool hasGreeting() const { return _roomId.has_value(); }
    // The room in focus, or nothing before the greeting.
    QString roomInFocus() const { return _roomId.value_or(QString()); }

Q_SIGNALS:
    // The record was filled by a greeting.
    void changed();
    void focusChanged(const QString &roomId);

private:
    std::optional<QString> _nickname;
    std::optional<QString> _uid;
    std::optional<QString> _avatar;
    bool _connected = false;
    bool _isRegistered = false;
    bool _isAdmin = false;
    bool _isStaff = false;
    std::optional<QString> _roomId;
    QString _defaultRoomId;
};

} // namespace chatdesk
