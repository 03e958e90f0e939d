#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace chatdesk {

// The one record of the signed-in user, for the whole run.
class User {
public:
    User() = delete;

    // Fills the record from the greeting's own record, field by field; a missing or mistyped
    // key throws PayloadError there, keeping what was set before it.
    static void setData(const QJsonValue &payload);
    static void setChanid(const QString &id);

    static QString getCurrentChanid();
    static QString uid();
    static QString nickname();
    static QString getavatar();

    static bool connected() { return _connected; }
    static bool isreg() { return _isreg; }
    static bool isadmin() { return _isadmin; }
    static bool isstaff() { return _isstaff; }
    static QString defaultchanid() { return _defaultchanid; }
    static bool hasGreeting() { return _chanid.has_value(); }

    static inline bool textnotifications = true;
    static inline bool playsoundnotifications = true;

    // Back to the state at program start. The program itself never forgets its user; tests
    // that play several runs in one process do.
    static void reset();

private:
    static inline std::optional<QString> _nickname;
    static inline std::optional<QString> _uid;
    static inline std::optional<QString> _avatar;
    static inline bool _connected = false;
    static inline bool _isreg = false;
    static inline bool _isadmin = false;
    static inline bool _isstaff = false;
    static inline std::optional<QString> _chanid;
    static inline QString _defaultchanid;
};

} // namespace chatdesk
