/*
 * Checks the process-wide configuration: reading it before it is applied, applying it, applying it
 * again, and the table of text colours. Qt Test runs the slots in the order they are declared, and
 * the first three depend on that, since what one applies stays for the next. Run by name on its
 * own, the test of applying twice would fail, because its call would then be the first.
 */
#include "core/AppConfig.h"

#include <QTest>

#include <stdexcept>

using namespace chatdesk;

class TestAppConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs first: nothing has applied the configuration yet in this process.
    void readingBeforeApplyingIsAnError() {
        QVERIFY(!AppConfig::isApplied());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppConfig::siteUrl());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppConfig::authorizationUrl());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppConfig::defaultChannel());
    }

    void applyingSetsTheAddressesAndBuildsThePages() {
        AppConfig("https://chat.example", "https://io.example", "https://yt.example/iframe_api");
        QVERIFY(AppConfig::isApplied());
        QCOMPARE(AppConfig::youTubeApiUrl(), "https://yt.example/iframe_api");
        QCOMPARE(AppConfig::defaultChannel(), "ZEB");
        QCOMPARE(AppConfig::siteUrl(), "https://chat.example");
        QCOMPARE(AppConfig::defaultServerUrl(), "https://io.example");
        QCOMPARE(AppConfig::termsUrl(), "https://chat.example/terms-of-use/");
        QCOMPARE(AppConfig::registrationUrl(), "https://chat.example/register/");
        QCOMPARE(AppConfig::authorizationUrl(),
                 "https://chat.example/wp-json/app/v1/authorization");
    }

    // A refused second call must leave no trace: the site address is still the one from the test
    // before.
    void applyingTwiceIsAnErrorAndKeepsTheFirstAddress() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, AppConfig("https://evil.example", "https://x"));
        QCOMPARE(AppConfig::siteUrl(), "https://chat.example");
    }

    void textColorsInTheirOrder() {
        QStringList names;
        for (const auto &[name, argb] : AppConfig::textColors())
            names << name;
        // Compared as a list, so a changed order fails as well as a missing name.
        QCOMPARE(names, QStringList({"black", "pink", "blue", "green", "red"}));
        QCOMPARE(AppConfig::textColor("black"), 0xFF000000u);
        QCOMPARE(AppConfig::textColor("pink"), 0xFFE91E63u);
        QCOMPARE(AppConfig::textColor("blue"), 0xFF2196F3u);
        QCOMPARE(AppConfig::textColor("green"), 0xFF4CAF50u);
        QCOMPARE(AppConfig::textColor("red"), 0xFFF44336u);
        // An unknown name gives a result that tests false, and names match by exact case: "red" is
        // found, "Red" is not.
        QVERIFY(!AppConfig::textColor("purple"));
        QVERIFY(!AppConfig::textColor("Red"));
        QVERIFY(!AppConfig::textColor(""));
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
