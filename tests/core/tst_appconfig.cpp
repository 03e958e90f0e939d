#include "Setup.h"

#include <QTest>

#include <stdexcept>

using namespace chatdesk;

class TestSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs first: nothing has applied the configuration yet in this process.
    void readingBeforeApplyingIsAnError() {
        QVERIFY(!Setup::isApplied());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Setup::getsiteURL());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Setup::getauthURL());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Setup::getdefaultchannel());
    }

    void applyingSetsTheAddressesAndBuildsThePages() {
        Setup("https://chat.example", "https://io.example");
        QVERIFY(Setup::isApplied());
        QCOMPARE(Setup::getdefaultchannel(), "ZEB");
        QCOMPARE(Setup::getsiteURL(), "https://chat.example");
        QCOMPARE(Setup::defaultServerUrl(), "https://io.example");
        QCOMPARE(Setup::gettermsURL(), "https://chat.example/terms-of-use/");
        QCOMPARE(Setup::getregURL(), "https://chat.example/register/");
        QCOMPARE(Setup::getauthURL(), "https://chat.example/wp-json/app/v1/authorization");
    }

    void applyingTwiceIsAnErrorAndKeepsTheFirstAddress() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Setup("https://evil.example", "https://x"));
        QCOMPARE(Setup::getsiteURL(), "https://chat.example");
    }

    void textColorsInTheirOrder() {
        QStringList names;
        for (const auto &[name, argb] : Setup::textColors())
            names << name;
        QCOMPARE(names, QStringList({"black", "pink", "blue", "green", "red"}));
        QCOMPARE(Setup::textColor("black"), 0xFF000000u);
        QCOMPARE(Setup::textColor("pink"), 0xFFE91E63u);
        QCOMPARE(Setup::textColor("blue"), 0xFF2196F3u);
        QCOMPARE(Setup::textColor("green"), 0xFF4CAF50u);
        QCOMPARE(Setup::textColor("red"), 0xFFF44336u);
        QVERIFY(!Setup::textColor("purple"));
        QVERIFY(!Setup::textColor("Red"));
        QVERIFY(!Setup::textColor(""));
        QCOMPARE(Setup::mediaiconmaincolor, Setup::headermaincolor);
    }
};

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
