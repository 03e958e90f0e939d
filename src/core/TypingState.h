#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace chatdesk {

// Who is typing in the room in focus. Handlers set the flag (which notifies) before the name,
// so a view must read the name after the handler is done, not inside the notification.
class Typingstate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setistyping(bool typing);
    void setusername(const QString &name) { _username = name; }
    bool istyping() const { return _istyping; }
    // Throws before the first typing event has named anybody.
    QString username() const;

Q_SIGNALS:
    void changed();

private:
    bool _istyping = false;
    std::optional<QString> _username;
};

} // namespace chatdesk
