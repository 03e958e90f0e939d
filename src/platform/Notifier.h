#pragma once

#include <QObject>
#include <QString>

namespace chatdesk {

// Shows short notices on the desktop outside the window, and tells when the user clicks one.
// Each notice carries a tag chosen by the caller, which comes back with the click.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    enum class Shown {
        AsNew,
        // In place of the last notice of the same tag shown this way, while it is still on the
        // desktop; notices shown as new stay.
        ReplacingLast,
    };

    // `summary` and `body` are plain text. Without a desktop to show it, nothing happens.
    virtual void show(const QString &tag, const QString &summary, const QString &body,
                      Shown how) = 0;

Q_SIGNALS:
    void clicked(const QString &tag);
};

} // namespace chatdesk
