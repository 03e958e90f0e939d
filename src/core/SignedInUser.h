#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace chatdesk {

// The one record of the signed-in user, for the whole run.
class SignedInUser {
public:
    SignedInUser() = delete;

    // Fills the record from the greeting's own record, field by field; a missing or mistyped
    // key throws PayloadError there, keeping what was set before it.
    static void setData(const QJsonValue &payload);
    static void setCurrentRoomId(const QString &id);

    static QString currentRoomId();
    static QString uid();
    static QString nickname();
    static QString avatar();

    static bool connected() { return _connected; }
    static bool isRegistered() { return _isRegistered; }
    static bool isAdmin() { return _isAdmin; }
    static bool isStaff() { return _isStaff; }
    static QString defaultRoomId() { return _defaultRoomId; }
    static bool hasGreeting() { return _roomId.has_value(); }

    static inline bool textNotifications = true;
    static inline bool soundNotifications = true;
    static inline bool desktopNotifications = true;

    // Back to the state at program start. The program itself never forgets its user; tests
    // that play several runs in one process do.
    static void reset();

private:
    static inline std::optional<QString> _nickname;
    static inline std::optional<QString> _uid;
    static inline std::optional<QString> _avatar;
    static inline bool _connected = false;
    static inline bool _isRegistered = false;
    static inline bool _isAdmin = false;
    static inline bool _isStaff = false;
    static inline std::optional<QString> _roomId;
    static inline QString _defaultRoomId;
};

} // namespace chatdesk
