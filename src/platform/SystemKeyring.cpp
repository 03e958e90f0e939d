#include "platform/SystemKeyring.h"

#include <qt6keychain/keychain.h>

namespace chatdesk {

namespace {

Keyring::Outcome outcomeOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return Keyring::Outcome::Done;
    case QKeychain::EntryNotFound:
        return Keyring::Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Keyring::Outcome::Missing;
    default:
        // A locked keyring whose unlock prompt could not show or was dismissed lands here too.
        return Keyring::Outcome::Refused;
    }
}

// The job deletes itself once it has answered; the answer is dropped when `context` has gone,
// since the connection goes with it.
void run(QKeychain::Job *job, QObject *context, Keyring::Callback done,
         std::function<QString(QKeychain::Job *)> secretOf = {}) {
    // Plain-text storage in a settings file is what QtKeychain does without a keyring when
    // asked to: never.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done), secretOf](QKeychain::Job *finished) {
                         Keyring::Answer answer;
                         answer.outcome = outcomeOf(finished->error());
                         if (answer.outcome == Keyring::Outcome::Done && secretOf)
                             answer.secret = secretOf(finished);
                         if (answer.outcome != Keyring::Outcome::Done)
                             answer.reason = finished->errorString();
                         done(answer);
                     });
    job->start();
}

} // namespace

SystemKeyring::SystemKeyring(QString service) : _service(std::move(service)) {}

void SystemKeyring::read(const QString &key, QObject *context, Callback done) {
    auto *job = new QKeychain::ReadPasswordJob(_service);
    job->setKey(key);
    run(job, context, std::move(done), [](QKeychain::Job *finished) {
        return static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
    });
}

void SystemKeyring::write(const QString &key, const QString &secret, QObject *context,
                          Callback done) {
    auto *job = new QKeychain::WritePasswordJob(_service);
    job->setKey(key);
    job->setTextData(secret);
    run(job, context, std::move(done));
}

void SystemKeyring::remove(const QString &key, QObject *context, Callback done) {
    auto *job = new QKeychain::DeletePasswordJob(_service);
    job->setKey(key);
    run(job, context, [done = std::move(done)](const Answer &answer) {
        done(answer.outcome == Outcome::NotFound ? Answer{} : answer);
    });
}

} // namespace chatdesk
