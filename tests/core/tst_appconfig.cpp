/*
 * Checks the addresses an AppConfig builds from the site address it is given, and the table of
 * text colors that belongs to the class as a whole. Each configuration is made from literal
 * addresses and read back through its getters. The terms, registration and authorization pages are
 * the site address with a fixed path added, while the server and YouTube API addresses come back
 * unchanged.
 */
#include "core/AppConfig.h"

#include <QTest>

using namespace chatdesk;

class TestAppConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildsThePagesOfItsSite() {
        const AppConfig config("https://chat.example", "https://io.example",
                               "https://yt.example/iframe_api");
        QCOMPARE(config.youTubeApiUrl(), "https://yt.example/iframe_api");
        // No channel is passed in: this one is built in and does not depend on the site.
        QCOMPARE(config.defaultChannel(), "ZEB");
        QCOMPARE(config.siteUrl(), "https://chat.example");
        QCOMPARE(config.defaultServerUrl(), "https://io.example");
        QCOMPARE(config.termsUrl(), "https://chat.example/terms-of-use/");
        QCOMPARE(config.registrationUrl(), "https://chat.example/register/");
        QCOMPARE(config.authorizationUrl(), "https://chat.example/wp-json/app/v1/authorization");
    }

    // The address the password goes to is the one the configuration was made with: another
    // configuration made later, as a test or a second window would, leaves it as it was.
    void aLaterConfigurationLeavesAnEarlierOneAsItWas() {
        const AppConfig first("https://chat.example", "https://io.example");
        const AppConfig second("https://evil.example", "https://x.example");
        QCOMPARE(first.authorizationUrl(), "https://chat.example/wp-json/app/v1/authorization");
        QCOMPARE(first.defaultServerUrl(), "https://io.example");
        QCOMPARE(second.authorizationUrl(), "https://evil.example/wp-json/app/v1/authorization");
    }

    void textColorsInTheirOrder() {
        QStringList names;
        for (const auto &[name, argb] : AppConfig::textColors())
            names << name;
        // The order is compared too, so a color moved within the table fails here even when its
        // value is unchanged.
        QCOMPARE(names, QStringList({"black", "pink", "blue", "green", "red"}));
        QCOMPARE(AppConfig::textColor("black"), 0xFF000000u);
        QCOMPARE(AppConfig::textColor("pink"), 0xFFE91E63u);
        QCOMPARE(AppConfig::textColor("blue"), 0xFF2196F3u);
        QCOMPARE(AppConfig::textColor("green"), 0xFF4CAF50u);
        QCOMPARE(AppConfig::textColor("red"), 0xFFF44336u);
        QVERIFY(!AppConfig::textColor("purple"));
        // Names match by exact case: "red" has a color, "Red" has none.
        QVERIFY(!AppConfig::textColor("Red"));
        QVERIFY(!AppConfig::textColor(""));
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
