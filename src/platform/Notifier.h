#pragma once

#include <QImage>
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

    struct Notice {
        // Both plain text.
        QString summary;
        QString body;
        // Shown beside the text when not null: the sender's picture.
        QImage image{};
        // The program plays a sound of its own for it, so the desktop should not add one.
        bool silent = false;
    };

    // Without a desktop to show it, nothing happens.
    virtual void show(const QString &tag, const Notice &notice, Shown how) = 0;

Q_SIGNALS:
    void clicked(const QString &tag);
};

} // namespace chatdesk
