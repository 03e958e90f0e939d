#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace chatdesk {

// The desktop's store of secrets. Every call answers later, on the GUI thread, through the
// callback, unless `context` is gone by then: a keyring may have to ask its user first, and the
// window must not wait on it.
class Keyring {
public:
    enum class Outcome {
        Done,
        // Nothing is stored under the key.
        NotFound,
        // The keyring is there but would not do it: locked, refused by its user or by itself.
        Refused,
        // No keyring on this desktop.
        Missing,
    };
    struct Answer {
        Outcome outcome = Outcome::Done;
        // What was read, when it was read.
        QString secret{};
        // Why it failed, in the keyring's words; never holds the secret.
        QString reason{};
    };
    using Callback = std::function<void(const Answer &)>;

    virtual ~Keyring() = default;

    virtual void read(const QString &key, QObject *context, Callback done) = 0;
    virtual void write(const QString &key, const QString &secret, QObject *context,
                       Callback done) = 0;
    // Removing what is not there is done.
    virtual void remove(const QString &key, QObject *context, Callback done) = 0;
};

} // namespace chatdesk
