#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <utility>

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

    // Whether the desktop has a service that shows notices, as last heard.
    enum class Service {
        Unknown,
        Answers,
        Missing,
    };

    // Without a desktop to show it, nothing happens.
    virtual void show(const QString &tag, const Notice &notice, Shown how) = 0;
    // Asks the desktop whether it shows notices; the answer comes with serviceChanged. A notice
    // shown tells as much.
    virtual void checkService() = 0;
    Service heardService() const { return _service; }

Q_SIGNALS:
    void clicked(const QString &tag);
    void serviceChanged();

protected:
    void heard(Service service) {
        if (std::exchange(_service, service) != service)
            emit serviceChanged();
    }

private:
    Service _service = Service::Unknown;
};

} // namespace chatdesk
