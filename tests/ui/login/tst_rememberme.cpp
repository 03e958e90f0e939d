/*
 * Checks what the login screen keeps when a sign-in is to be remembered, and what it does with it
 * at the next start. A start of the program is played by start(), which replaces the settings
 * store, the memory and the screen, while the settings file and the scripted keyring stay as they
 * were. remembered() puts in place what an earlier sign-in would have left, so a test can begin at
 * the second start. The nickname is looked for in the file and the password in the keyring.
 */
#include "core/AppConfig.h"
#include "net/LoginRequest.h"
#include "platform/FileSettingsStore.h"
#include "platform/RememberedSignIn.h"
#include "support/CannedHttpServer.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedKeyring.h"
#include "support/TestConfig.h"
#include "ui/login/LoginScreen.h"
#include "ui/widgets/SnackbarHost.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace chatdesk;

namespace {
const QByteArray accepted =
    CannedHttpServer::reply(200, "application/json", R"({"success":true,"token":"t0k"})");
const QByteArray refused =
    CannedHttpServer::reply(200, "application/json", R"({"success":false,"error":"Bad pass"})");
// This address just forms the keyring key, nickname + "@" + site; the requests go to the local
// server in _config.
const QString site = QStringLiteral("http://chat.example");
const QString memberKey = QStringLiteral("member@http://chat.example");
} // namespace

class TestRememberMe : public QObject {
    Q_OBJECT
private slots:
    // A new directory means that no settings file exists yet, and a newly made keyring drops the
    // items, the recorded calls and the failure of the test before.
    void init() {
        _home = std::make_unique<QTemporaryDir>();
        _keyring = ScriptedKeyring();
        _site.setResponse(accepted);
    }
    // From the user to the used: the screen was given the memory, and the memory was built on the
    // store.
    void cleanup() {
        _login.reset();
        _memory.reset();
        _store.reset();
    }

    void offByDefaultItKeepsNothing() {
        start();
        QVERIFY(box("rememberMe")->isVisible());
        QVERIFY(!box("rememberMe")->isChecked());
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        typeMember();
        QVERIFY(signedIn.wait());
        // Not even an empty file may be left, and the keyring must not be asked, as that alone
        // could bring up a prompt to unlock it.
        QVERIFY(!QFile::exists(settingsPath()));
        QVERIFY(_keyring.calls.isEmpty());
    }

    // The password goes to the keyring only; the next start signs in without a key pressed.
    void aRememberedMemberIsSignedInAtTheNextStart() {
        start();
        box("rememberMe")->click();
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        typeMember();
        QVERIFY(signedIn.wait());
        // Polled, since the keyring may take the password after signedIn has been emitted.
        QTRY_COMPARE(_keyring.items.value(memberKey), "memberpass");
        QFile settings(settingsPath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray kept = settings.readAll();
        // "memberpass" contains "member" too, so the two checks belong together: with the password
        // ruled out, what was found is the nickname.
        QVERIFY(kept.contains("member"));
        QVERIFY(!kept.contains("memberpass"));

        start();
        QSignalSpy again(_login.get(), &LoginScreen::signedIn);
        QVERIFY(_login->findChild<QWidget *>("automaticSignIn")->isVisible());
        QCOMPARE(_login->findChild<QLabel *>("automaticLine")->text(),
                 "Signing in automatically as member");
        QVERIFY(again.wait());
        // The test typed nothing after the second start, so both values come from what was kept.
        QVERIFY(_site.requestBody.endsWith("&username=member&password=memberpass"));
        QVERIFY(!_login->findChild<QWidget *>("automaticSignIn")->isVisible());
        QVERIFY(box("rememberMe")->isChecked());
    }

    void aRememberedGuestNeedsNoKeyring() {
        start();
        box("guest")->click();
        box("rememberMe")->click();
        edit("username")->setText("visitor");
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        button("submit")->click();
        QVERIFY(signedIn.wait());
        start();
        QSignalSpy again(_login.get(), &LoginScreen::signedIn);
        QVERIFY(again.wait());
        QVERIFY(box("guest")->isChecked());
        QVERIFY(_site.requestBody.endsWith("&username=visitor&password="));
        // Covers both starts: neither keeping the guest nor signing in again touched the keyring.
        QVERIFY(_keyring.calls.isEmpty());
    }

    void stopLeavesTheFormFilledAndSendsNothing() {
        remembered();
        // Pressed before the keyring has answered, as a person reads the line while it asks.
        start([this] { button("stopAutomaticSignIn")->click(); });
        QVERIFY(!_login->findChild<QWidget *>("automaticSignIn")->isVisible());
        // Stopping holds back the request but not the keyring's answer, which still fills in the
        // password.
        QTRY_COMPARE(edit("password")->text(), "memberpass");
        // Had it not stopped, the request would have gone out with the password.
        QVERIFY(_login->findChildren<LoginRequest *>().isEmpty());
        QCOMPARE(edit("username")->text(), "member");
        // Stop is for this start; what was remembered stays.
        QVERIFY(_store->keeping());
    }

    void afterTheUsersDisconnectItWaitsOnceForSubmit() {
        // The hold is used up by the first start, which fills in the form and waits. The second
        // start finds it gone and signs in by itself.
        remembered(true);
        start();
        QTRY_COMPARE(edit("password")->text(), "memberpass");
        QVERIFY(_login->findChildren<LoginRequest *>().isEmpty());
        QVERIFY(!_login->findChild<QWidget *>("automaticSignIn")->isVisible());
        start();
        QSignalSpy again(_login.get(), &LoginScreen::signedIn);
        QVERIFY(again.wait());
    }

    void untickedAtASignInItForgets() {
        remembered();
        // Stopped first, so that the box can be unticked before the form goes out. Unticking alone
        // is not what the test checks: the file and the keyring item are looked at after the
        // sign-in has succeeded.
        start([this] { button("stopAutomaticSignIn")->click(); });
        QTRY_COMPARE(edit("password")->text(), "memberpass");
        box("rememberMe")->click();
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        button("submit")->click();
        QVERIFY(signedIn.wait());
        QTRY_VERIFY(!QFile::exists(settingsPath()));
        QVERIFY(_keyring.items.isEmpty());
    }

    // The outcome travels as an int and is turned back into the enum in the test. "says" is just
    // the beginning of the message.
    void aKeyringThatFailsAsksForThePasswordAndDeletesNothing_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("says");
        QTest::newRow("locked or refused")
            << int(Keyring::Outcome::Refused) << "The keyring is locked or refused (no way): ";
        QTest::newRow("missing") << int(Keyring::Outcome::Missing) << "No keyring on this desktop";
        QTest::newRow("nothing there")
            << int(Keyring::Outcome::NotFound) << "The keyring gave no password (is it locked?)";
    }
    void aKeyringThatFailsAsksForThePasswordAndDeletesNothing() {
        QFETCH(int, outcome);
        QFETCH(QString, says);
        remembered();
        // An item that is not there is played by emptying the keyring; the other outcomes are
        // scripted as failures with "no way" as the reason.
        if (Keyring::Outcome(outcome) == Keyring::Outcome::NotFound)
            _keyring.items.clear();
        else
            _keyring.failure = {Keyring::Outcome(outcome), {}, QStringLiteral("no way")};
        // remembered() has used the keyring already, and the list compared below should hold the
        // calls of this start alone.
        _keyring.calls.clear();
        start();
        QLabel *message = _login->findChild<QLabel *>("keyringMessage");
        QTRY_VERIFY(message->isVisible());
        QVERIFY2(message->text().startsWith(says), qPrintable(message->text()));
        QVERIFY(!message->text().contains('\n'));
        QCOMPARE(edit("username")->text(), "member");
        QVERIFY(edit("password")->text().isEmpty());
        QVERIFY(edit("password")->hasFocus());
        QVERIFY(!_login->findChild<QWidget *>("automaticSignIn")->isVisible());
        QVERIFY(_login->findChildren<LoginRequest *>().isEmpty());
        // One read and nothing more: a keyring that is locked now may open later, so a failure
        // must not delete the item.
        QCOMPARE(_keyring.calls, QStringList{"read " + memberKey});
        // A new store reads the file again, so this checks what is on disk and not the state of
        // _store.
        QVERIFY(FileSettingsStore(settingsPath()).keeping());

        // Typed in, the password signs in as usual.
        _keyring.failure = {};
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        edit("password")->setText("memberpass");
        button("submit")->click();
        QVERIFY(signedIn.wait());
        QVERIFY(!message->isVisible());
    }

    void aRefusedSignInShowsTheSitesWordsAndKeepsWhatIsStored() {
        remembered();
        _site.setResponse(refused);
        start();
        QStringList notices;
        connect(&SnackbarHost::of(_login.get()), &SnackbarHost::noticeShown, this,
                [&notices](const QString &text) { notices << text; });
        QTRY_COMPARE(notices, QStringList{"Bad pass"});
        // A refusal may be temporary, so neither the password nor the settings are dropped because
        // of it.
        QCOMPARE(_keyring.items.value(memberKey), "memberpass");
        QVERIFY(FileSettingsStore(settingsPath()).keeping());
        QCOMPARE(edit("username")->text(), "member");
    }

    void aKeyringThatCannotKeepSaysSoAndTheChatGoesOn() {
        start();
        // Set after start(), so that it meets the attempt to keep the password. The sign-in itself
        // must still succeed, and the notice passes on the keyring's reason.
        _keyring.failure = {Keyring::Outcome::Refused, {}, QStringLiteral("locked")};
        box("rememberMe")->click();
        QStringList notices;
        connect(&SnackbarHost::of(_login.get()), &SnackbarHost::noticeShown, this,
                [&notices](const QString &text) { notices << text; });
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        typeMember();
        QVERIFY(signedIn.wait());
        QTRY_VERIFY(notices.contains("The keyring did not keep the password: locked"));
    }

private:
    QString settingsPath() const { return _home->filePath(QStringLiteral("chatdesk.conf")); }
    // A new start of the program: the settings read again from their file.
    void start(const std::function<void()> &beforeTheLoopRuns = {}) {
        // The old screen and memory go before the store they depend on is replaced below.
        _login.reset();
        _memory.reset();
        _store = std::make_unique<FileSettingsStore>(settingsPath());
        _memory = std::make_unique<RememberedSignIn>(*_store, _keyring, site);
        _login = std::make_unique<LoginScreen>(_config, _launcher);
        _login->resize(360, 690);
        // The memory is handed over before the window is shown, so the automatic sign-in is
        // already under way when the first events are handled.
        _login->remember(*_memory);
        _login->show();
        // Nothing has been through the event loop since show(), so a click made here comes before
        // an answer that the loop has to deliver.
        if (beforeTheLoopRuns)
            beforeTheLoopRuns();
        QVERIFY(QTest::qWaitForWindowExposed(_login.get()));
    }
    void remembered(bool held = false) {
        // A store and a memory of its own, gone when this returns; what later starts find is the
        // file and the keyring item.
        FileSettingsStore store(settingsPath());
        RememberedSignIn memory(store, _keyring, site);
        memory.keep({QStringLiteral("member"), false}, QStringLiteral("memberpass"), this,
                    [](const Keyring::Answer &) {});
        if (held)
            memory.holdNextAutomaticSignIn();
        // Waits while the local memory still exists, since the keyring may finish the write after
        // keep() has returned.
        QTRY_VERIFY(_keyring.items.contains(memberKey));
    }
    void typeMember() {
        edit("username")->setText("member");
        edit("password")->setText("memberpass");
        button("submit")->click();
    }
    QLineEdit *edit(const char *name) { return _login->findChild<QLineEdit *>(name); }
    QCheckBox *box(const char *name) { return _login->findChild<QCheckBox *>(name); }
    QPushButton *button(const char *name) { return _login->findChild<QPushButton *>(name); }

    // Has to stand before _config, which needs its port.
    CannedHttpServer _site;
    const AppConfig _config =
        siteConfig(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_site.serverPort())));
    RecordingLauncher _launcher;
    // The directory, and the settings file in it, outlast the restarts within one test; init
    // replaces it for the next.
    std::unique_ptr<QTemporaryDir> _home;
    ScriptedKeyring _keyring;
    std::unique_ptr<FileSettingsStore> _store;
    std::unique_ptr<RememberedSignIn> _memory;
    std::unique_ptr<LoginScreen> _login;
};

QTEST_MAIN(TestRememberMe)
#include "tst_rememberme.moc"
