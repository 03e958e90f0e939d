#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace chatdesk {

// Who is typing in the room in focus. Handlers set the flag (which notifies) before the name,
// so a view must read the name after the handler is done, not inside the notification.
class TypingState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setTyping(bool typing);
    void setUsername(const QString &name) { _username = name; }
    bool isTyping() const { return _isTyping; }
    // Throws before the first typing event has named anybody.
    QString username() const;

Q_SIGNALS:
    void changed();

private:
    bool _isTyping = false;
    std::optional<QString> _username;
};

} // namespace chatdesk
