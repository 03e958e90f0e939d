#pragma once

#include "platform/Keyring.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// A keyring that holds its items in memory and answers as the test says, later, as a real one
// does; it notes every call. Header only: the tests that use it link the platform library.
class ScriptedKeyring : public chatdesk::Keyring {
public:
    void read(const QString &key, QObject *context, Callback done) override {
        calls << QStringLiteral("read ") + key;
        Answer answer = failure;
        if (answer.outcome == Outcome::Done) {
            if (items.contains(key))
                answer.secret = items.value(key);
            else
                answer.outcome = Outcome::NotFound;
        }
        later(context, std::move(done), answer);
    }
    void write(const QString &key, const QString &secret, QObject *context,
               Callback done) override {
        calls << QStringLiteral("write ") + key;
        if (failure.outcome == Outcome::Done)
            items.insert(key, secret);
        later(context, std::move(done), failure);
    }
    void remove(const QString &key, QObject *context, Callback done) override {
        calls << QStringLiteral("remove ") + key;
        if (failure.outcome == Outcome::Done)
            items.remove(key);
        later(context, std::move(done), failure);
    }

    // Every call fails this way unless its outcome is Done.
    Answer failure;
    QHash<QString, QString> items;
    QStringList calls;

private:
    static void later(QObject *context, Callback done, const Answer &answer) {
        QTimer::singleShot(0, context, [done = std::move(done), answer] { done(answer); });
    }
};
