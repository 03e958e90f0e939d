#include "Greeting.h"
#include "Payload.h"
#include "User.h"

#include <QTest>

using namespace chatdesk;

class TestUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { User::reset(); }

    void beforeTheGreeting() {
        QVERIFY(!User::connected());
        QVERIFY(!User::isreg());
        QVERIFY(!User::isadmin());
        QVERIFY(!User::isstaff());
        QCOMPARE(User::defaultchanid(), "");
        QVERIFY(User::textnotifications);
        QVERIFY(User::playsoundnotifications);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, User::nickname());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, User::getCurrentChanid());
    }

    void greetingFillsTheRecord() {
        User::setData(greeting("r1"));
        QCOMPARE(User::nickname(), "ann");
        QCOMPARE(User::uid(), "u-ann");
        QCOMPARE(User::getavatar(), "http://127.0.0.1/a.png");
        QVERIFY(User::connected());
        QVERIFY(User::isreg());
        QVERIFY(User::isadmin());
        QVERIFY(User::isstaff());
        QCOMPARE(User::getCurrentChanid(), "r1");
        QCOMPARE(User::defaultchanid(), "r1");
    }

    void theFirstRoomStaysTheDefault() {
        User::setData(greeting("r1"));
        User::setChanid("r2");
        User::setData(greeting("r3", "bob"));
        QCOMPARE(User::getCurrentChanid(), "r3");
        QCOMPARE(User::defaultchanid(), "r1");
        QCOMPARE(User::nickname(), "bob");
    }

    // A bad key stops the record there: what came before is set, what comes after is not.
    void badGreetingStopsAtTheKey_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("bad");
        QTest::addColumn<bool>("uidSet");
        QTest::addColumn<bool>("adminSet");
        QTest::addColumn<bool>("chanidSet");

        QTest::newRow("isreg as text") << "public"
                                       << "isreg" << QJsonValue("true") << true << false << false;
        QTest::newRow("uid missing")
            << "public"
            << "uid" << QJsonValue(QJsonValue::Undefined) << false << false << false;
        QTest::newRow("avatar null")
            << "public"
            << "avatar" << QJsonValue(QJsonValue::Null) << true << false << false;
        QTest::newRow("isamod as number") << "private"
                                          << "isamod" << QJsonValue(1) << true << true << false;
        QTest::newRow("isstaff missing")
            << "private"
            << "isstaff" << QJsonValue(QJsonValue::Undefined) << true << true << false;
        QTest::newRow("chanid as number") << "public"
                                          << "chanid" << QJsonValue(7) << true << true << false;
        QTest::newRow("channel missing")
            << "public"
            << "channel" << QJsonValue(QJsonValue::Undefined) << true << true << true;
    }
    void badGreetingStopsAtTheKey() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QJsonValue, bad);
        QFETCH(bool, uidSet);
        QFETCH(bool, adminSet);
        QFETCH(bool, chanidSet);

        QJsonObject payload = greeting("r1");
        QJsonObject part = payload[section].toObject();
        if (bad.isUndefined())
            part.remove(key);
        else
            part[key] = bad;
        payload[section] = part;

        try {
            User::setData(payload);
            QFAIL("a bad greeting was accepted");
        } catch (const PayloadError &e) {
            QCOMPARE(e.key(), key);
        }
        QCOMPARE(User::nickname(), "ann");
        QVERIFY(User::connected());
        QCOMPARE(User::hasGreeting(), chanidSet);
        if (uidSet)
            QCOMPARE(User::uid(), "u-ann");
        else
            QVERIFY_THROWS_EXCEPTION(std::logic_error, User::uid());
        QCOMPARE(User::isadmin(), adminSet);
    }

    void greetingThatIsNotAnObject_data() {
        QTest::addColumn<QJsonValue>("payload");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("array") << QJsonValue(QJsonArray{greeting()});
        QTest::newRow("text") << QJsonValue("hello");
        QTest::newRow("public is an array") << QJsonValue(QJsonObject{{"public", QJsonArray{}}});
    }
    void greetingThatIsNotAnObject() {
        QFETCH(QJsonValue, payload);
        QVERIFY_THROWS_EXCEPTION(PayloadError, User::setData(payload));
        QVERIFY(!User::hasGreeting());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, User::nickname());
    }
};

QTEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
