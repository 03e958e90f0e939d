#include "platform/SystemKeyring.h"
#include "support/SecretService.h"
#include "support/SessionBus.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace chatdesk;

// The real keyring: QtKeychain over libsecret to GNOME Keyring, on a private session bus.
class TestKeyring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(_bus.address().size());
        // libsecret reaches the bus named here when it is first used.
        qputenv("DBUS_SESSION_BUS_ADDRESS", _bus.address().toUtf8());
        _service.emplace(_bus, _home.filePath(QStringLiteral("data")));
        QVERIFY2(_service->failure().isEmpty(), qPrintable(_service->failure()));
    }

    void writeReadRemove() {
        SystemKeyring keyring(QStringLiteral("chatdesk"));
        const QString secret = QStringLiteral("pässwörd 123");
        QCOMPARE(wait([&](auto done) { keyring.write("ann@site", secret, this, done); }).outcome,
                 Keyring::Outcome::Done);
        const Keyring::Answer read = wait([&](auto done) { keyring.read("ann@site", this, done); });
        QCOMPARE(read.outcome, Keyring::Outcome::Done);
        QCOMPARE(read.secret, secret);
        // Kept by the keyring, encrypted: in no file of the home folder as it was typed.
        QDirIterator files(_home.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
        }

        QCOMPARE(wait([&](auto done) { keyring.read("bob@site", this, done); }).outcome,
                 Keyring::Outcome::NotFound);
        QCOMPARE(wait([&](auto done) { keyring.remove("ann@site", this, done); }).outcome,
                 Keyring::Outcome::Done);
        QCOMPARE(wait([&](auto done) { keyring.read("ann@site", this, done); }).outcome,
                 Keyring::Outcome::NotFound);
        QCOMPARE(wait([&](auto done) { keyring.remove("ann@site", this, done); }).outcome,
                 Keyring::Outcome::Done);
    }

    // Last: the keyring stays locked. Without a display its unlock prompt cannot show.
    void aLockedKeyringGivesNothing() {
        SystemKeyring keyring(QStringLiteral("chatdesk"));
        QCOMPARE(wait([&](auto done) { keyring.write("cy@site", "kept", this, done); }).outcome,
                 Keyring::Outcome::Done);
        QVERIFY(_service->lock());
        const Keyring::Answer read = wait([&](auto done) { keyring.read("cy@site", this, done); });
        // libsecret gives a locked item whose prompt failed as no item at all: a caller cannot
        // tell the two apart, and must delete nothing on either.
        QVERIFY2(read.outcome == Keyring::Outcome::NotFound ||
                     read.outcome == Keyring::Outcome::Refused,
                 qPrintable(read.reason));
        QVERIFY(read.secret.isEmpty());
    }

private:
    template <class Call> Keyring::Answer wait(Call call) {
        std::optional<Keyring::Answer> answer;
        call([&answer](const Keyring::Answer &given) { answer = given; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000))
            return {Keyring::Outcome::Missing, {}, QStringLiteral("no answer")};
        return *answer;
    }

    QTemporaryDir _home;
    SessionBus _bus;
    std::optional<SecretService> _service;
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
