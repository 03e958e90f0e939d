#include "core/Payload.h"
#include "core/SignedInUser.h"
#include "support/Greeting.h"

#include <QTest>

using namespace chatdesk;

class TestSignedInUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { SignedInUser::reset(); }

    void beforeTheGreeting() {
        QVERIFY(!SignedInUser::connected());
        QVERIFY(!SignedInUser::isRegistered());
        QVERIFY(!SignedInUser::isAdmin());
        QVERIFY(!SignedInUser::isStaff());
        QCOMPARE(SignedInUser::defaultRoomId(), "");
        QVERIFY(SignedInUser::textNotifications);
        QVERIFY(SignedInUser::soundNotifications);
        QVERIFY(SignedInUser::desktopNotifications);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SignedInUser::nickname());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SignedInUser::currentRoomId());
    }

    void greetingFillsTheRecord() {
        SignedInUser::setData(greeting("r1"));
        QCOMPARE(SignedInUser::nickname(), "ann");
        QCOMPARE(SignedInUser::uid(), "u-ann");
        QCOMPARE(SignedInUser::avatar(), "http://127.0.0.1/a.png");
        QVERIFY(SignedInUser::connected());
        QVERIFY(SignedInUser::isRegistered());
        QVERIFY(SignedInUser::isAdmin());
        QVERIFY(SignedInUser::isStaff());
        QCOMPARE(SignedInUser::currentRoomId(), "r1");
        QCOMPARE(SignedInUser::defaultRoomId(), "r1");
    }

    void theFirstRoomStaysTheDefault() {
        SignedInUser::setData(greeting("r1"));
        SignedInUser::setCurrentRoomId("r2");
        SignedInUser::setData(greeting("r3", "bob"));
        QCOMPARE(SignedInUser::currentRoomId(), "r3");
        QCOMPARE(SignedInUser::defaultRoomId(), "r1");
        QCOMPARE(SignedInUser::nickname(), "bob");
    }

    // A bad key stops the record there: what came before is set, what comes after is not.
    void badGreetingStopsAtTheKey_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("bad");
        QTest::addColumn<bool>("uidSet");
        QTest::addColumn<bool>("adminSet");
        QTest::addColumn<bool>("roomIdSet");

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
        QFETCH(bool, roomIdSet);

        QJsonObject payload = greeting("r1");
        QJsonObject part = payload[section].toObject();
        if (bad.isUndefined())
            part.remove(key);
        else
            part[key] = bad;
        payload[section] = part;

        try {
            SignedInUser::setData(payload);
            QFAIL("a bad greeting was accepted");
        } catch (const PayloadError &e) {
            QCOMPARE(e.key(), key);
        }
        QCOMPARE(SignedInUser::nickname(), "ann");
        QVERIFY(SignedInUser::connected());
        QCOMPARE(SignedInUser::hasGreeting(), roomIdSet);
        if (uidSet)
            QCOMPARE(SignedInUser::uid(), "u-ann");
        else
            QVERIFY_THROWS_EXCEPTION(std::logic_error, SignedInUser::uid());
        QCOMPARE(SignedInUser::isAdmin(), adminSet);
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
        QVERIFY_THROWS_EXCEPTION(PayloadError, SignedInUser::setData(payload));
        QVERIFY(!SignedInUser::hasGreeting());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, SignedInUser::nickname());
    }
};

QTEST_GUILESS_MAIN(TestSignedInUser)
#include "tst_signedinuser.moc"
