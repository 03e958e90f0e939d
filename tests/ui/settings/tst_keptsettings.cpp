/*
 * Checks what the settings page keeps, writes and removes, using a real settings file in a
 * temporary folder and a scripted keyring. Before each test a sign-in for ann is kept in both, and
 * open() then pushes the page with or without that memory. The tests press rows found by object
 * name and, where the file matters, read it back through a second FileSettingsStore on the same
 * path. The page is given the shared state and the memory, and the memory the store, so they are
 * torn down in that order.
 */
#include "core/AppConfig.h"
#include "platform/ChatLogWriter.h"
#include "platform/FileSettingsStore.h"
#include "platform/RememberedSignIn.h"
#include "platform/Tray.h"
#include "session/SharedState.h"
#include "support/LocalSignIn.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedKeyring.h"
#include "ui/settings/SettingsPage.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/QuestionDialog.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/ToggleSwitch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace chatdesk;

namespace {
const QString site = QStringLiteral("http://127.0.0.1:8790");
// The key ann's password has in the keyring: nickname, "@", then the same address as site, so the
// two constants must change together.
const QString annKey = QStringLiteral("ann@http://127.0.0.1:8790");
} // namespace

// What the settings page does with what "Remember me" keeps.
class TestKeptSettings : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _home = std::make_unique<QTemporaryDir>();
        // One test object runs all the rows, so a fresh keyring drops the items and the failure an
        // earlier row left behind.
        _keyring = ScriptedKeyring();
        _store = std::make_unique<FileSettingsStore>(settingsPath());
        _memory = std::make_unique<RememberedSignIn>(*_store, _keyring, site);
        _memory->keep({QStringLiteral("ann"), false}, QStringLiteral("annpass"), nullptr,
                      [](const Keyring::Answer &) {});
        // The password may arrive after keep() returns, so wait for it before a test counts on it.
        QTRY_VERIFY(_keyring.items.contains(annKey));
        _shared = std::make_unique<SharedState>(AppConfig(site, site));
        signInLocally(_shared->user, QStringLiteral("main"), QStringLiteral("ann"));
    }
    void cleanup() {
        _navigator.reset();
        _shared.reset();
        _memory.reset();
        _store.reset();
    }

    // open() passes the tray as present by default, so the missing tray row is due to the missing
    // memory.
    void withoutMemoryThereIsNothingToForget() {
        open(nullptr);
        QVERIFY(!_page->findChild<QPushButton *>("forgetMeRow"));
        QVERIFY(!_page->findChild<QPushButton *>("keepInTrayRow"));
    }

    void keepRunningInTheTrayIsOfferedWhereThereIsATray() {
        open(_memory.get(), false);
        QVERIFY(!_page->findChild<QPushButton *>("keepInTrayRow"));
        _navigator.reset();
        open(_memory.get(), true);
        QPushButton *row = _page->findChild<QPushButton *>("keepInTrayRow");
        QVERIFY(row);
        QCOMPARE(row->accessibleName(), "Keep running in the tray when the window is closed");
        QVERIFY(!_store->flag(Tray::keepRunningKey, false));
        row->click();
        QVERIFY(_store->flag(Tray::keepRunningKey, false));
        // A store opened anew on the same path has nothing but the file to go by, so this shows
        // that the click was saved at once.
        QVERIFY(FileSettingsStore(settingsPath()).flag(Tray::keepRunningKey, false));
        QVERIFY(row->findChild<ToggleSwitch *>()->isChecked());
    }

    void keepALogIsOfferedWithRememberMe() {
        open(_memory.get());
        QPushButton *row = _page->findChild<QPushButton *>("keepLogsRow");
        QVERIFY(row);
        QCOMPARE(row->accessibleName(), "Keep a log of my rooms");
        QVERIFY(!row->findChild<ToggleSwitch *>()->isChecked());
        row->click();
        QVERIFY(FileSettingsStore(settingsPath()).flag(ChatLogWriter::keepKey, false));
    }

    void theSwitchesAreKeptWithRememberMeOnly_data() {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }
    void theSwitchesAreKeptWithRememberMeOnly() {
        QFETCH(bool, remembered);
        if (!remembered) {
            // init() has already written the file; forgetting removes it, and the clicks below
            // must not bring it back.
            QVERIFY(_store->forget());
            QVERIFY(!QFile::exists(settingsPath()));
        }
        open(_memory.get());
        for (const char *name : {"audioRow", "noticesRow", "desktopNoticesRow"})
            _page->findChild<QPushButton *>(name)->click();
        QVERIFY(!_shared->notifications.sound);
        QCOMPARE(QFile::exists(settingsPath()), remembered);
        const FileSettingsStore next(settingsPath());
        // The fallback is on and the clicks turned all three off: with memory the file answers
        // false, without it there is no file and the fallback true comes back, hence !remembered.
        for (const char *key : {NotificationSwitches::soundKey, NotificationSwitches::textKey,
                                NotificationSwitches::desktopKey})
            QCOMPARE(next.flag(key, true), !remembered);
    }

    void forgetMeAsksThenRemovesTheSettingsAndThePassword_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("keyring");
        QTest::addColumn<bool>("forgotten");
        QTest::addColumn<QString>("notice");
        // A null notice marks the row in which none is due; the test then waits for the dialog to
        // close instead.
        QTest::newRow("no") << false << int(Keyring::Outcome::Done) << false << QString();
        QTest::newRow("yes") << true << int(Keyring::Outcome::Done) << true
                             << "Nothing of yours is kept any more";
        // Nothing is lost unnamed: the settings stay until the keyring lets go.
        QTest::newRow("yes, the keyring locked") << true << int(Keyring::Outcome::Refused) << false
                                                 << "The keyring kept the password: locked";
        // Having no keyring does not hold the forgetting up: the settings go, unlike in the locked
        // row.
        QTest::newRow("yes, no keyring") << true << int(Keyring::Outcome::Missing) << true
                                         << "Nothing of yours is kept any more";
    }
    void forgetMeAsksThenRemovesTheSettingsAndThePassword() {
        QFETCH(bool, yes);
        QFETCH(int, keyring);
        QFETCH(bool, forgotten);
        QFETCH(QString, notice);
        // Set after init() has stored the password, so it is the forgetting that fails and not the
        // keeping.
        if (Keyring::Outcome(keyring) != Keyring::Outcome::Done)
            _keyring.failure = {Keyring::Outcome(keyring), {}, QStringLiteral("locked")};
        QVERIFY(QDir().mkpath(logFolder() + "/site/main"));
        QVERIFY(QFile(logFolder() + "/site/main/2027-01-04.log").open(QIODevice::WriteOnly));
        open(_memory.get());
        QStringList notices;
        connect(&SnackbarHost::of(_page), &SnackbarHost::noticeShown, this,
                [&notices](const QString &text) { notices << text; });
        _page->findChild<QPushButton *>("forgetMeRow")->click();
        QuestionDialog *question = nullptr;
        QTRY_VERIFY((question = _navigator->findChild<QuestionDialog *>()) != nullptr);
        QVERIFY(question->findChild<QLabel *>()->text().startsWith("Forget me"));
        QTest::mouseClick(yes ? question->yesButton() : question->noButton(), Qt::LeftButton);
        if (notice.isNull()) {
            QTRY_VERIFY(!_navigator->findChild<QuestionDialog *>());
        } else {
            QTRY_COMPARE(notices, QStringList{notice});
        }
        // Settings, logs, store and memory go together or stay together: in the locked row
        // forgotten is false, and all four must still be there.
        QCOMPARE(QFile::exists(settingsPath()), !forgotten);
        QCOMPARE(QFileInfo::exists(logFolder()), !forgotten);
        QCOMPARE(FileSettingsStore(settingsPath()).keeping(), !forgotten);
        QCOMPARE(_memory->remembered().has_value(), !forgotten);
        // After a failure the scripted keyring still holds the password, also in the row without a
        // keyring, where everything else is gone.
        if (Keyring::Outcome(keyring) == Keyring::Outcome::Done)
            QCOMPARE(_keyring.items.contains(annKey), !forgotten);
        else
            QVERIFY(_keyring.items.contains(annKey));
    }

private:
    QString settingsPath() const { return _home->filePath(QStringLiteral("chatdesk.conf")); }
    QString logFolder() const { return _home->filePath(QStringLiteral("logs")); }
    void open(RememberedSignIn *memory, bool tray = true) {
        _navigator = std::make_unique<Navigator>(new QWidget);
        _navigator->resize(360, 690);
        _navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(_navigator.get()));
        _page = SettingsPage::push(*_navigator, *_shared, _launcher, nullptr,
                                   {memory, tray, logFolder()});
    }

    // Members are destroyed from the last to the first, so the folder outlives the store whose
    // file lies in it.
    std::unique_ptr<QTemporaryDir> _home;
    ScriptedKeyring _keyring;
    std::unique_ptr<FileSettingsStore> _store;
    std::unique_ptr<RememberedSignIn> _memory;
    std::unique_ptr<SharedState> _shared;
    RecordingLauncher _launcher;
    std::unique_ptr<Navigator> _navigator;
    SettingsPage *_page = nullptr;
};

QTEST_MAIN(TestKeptSettings)
#include "tst_keptsettings.moc"
