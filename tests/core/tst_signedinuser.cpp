/*
 * Follows a SignedInUser from its empty state through one or more greetings. setData() reads the
 * JSON key by key and stores as it goes, so a bad greeting leaves a partly filled record behind,
 * and much of the code pins down how far it got. Getters for a value not yet set either throw
 * std::logic_error or give a neutral default, depending on the getter.
 */
#include "core/Payload.h"
#include "core/SignedInUser.h"
#include "support/Greeting.h"

#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

class TestSignedInUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void beforeTheGreeting() {
        SignedInUser user;
        QVERIFY(!user.connected());
        QVERIFY(!user.isRegistered());
        QVERIFY(!user.isAdmin());
        QVERIFY(!user.isStaff());
        QCOMPARE(user.defaultRoomId(), "");
        // Gives an empty id before the greeting, where currentRoomId() throws.
        QCOMPARE(user.roomInFocus(), "");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, user.nickname());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, user.currentRoomId());
    }

    void greetingFillsTheRecord() {
        SignedInUser user;
        QSignalSpy changed(&user, &SignedInUser::changed);
        QSignalSpy focus(&user, &SignedInUser::focusChanged);
        user.setData(greeting("r1"));
        QCOMPARE(changed.count(), 1);
        // One greeting sends each signal once, and focusChanged carries the id of the room.
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.first().first().toString(), "r1");
        QCOMPARE(user.nickname(), "ann");
        QCOMPARE(user.uid(), "u-ann");
        QCOMPARE(user.avatar(), "http://127.0.0.1/a.png");
        QVERIFY(user.connected());
        QVERIFY(user.isRegistered());
        QVERIFY(user.isAdmin());
        QVERIFY(user.isStaff());
        QCOMPARE(user.currentRoomId(), "r1");
        QCOMPARE(user.defaultRoomId(), "r1");
    }

    void theFirstRoomStaysTheDefault() {
        SignedInUser user;
        user.setData(greeting("r1"));
        user.setCurrentRoomId("r2");
        // A second greeting replaces the nickname and moves the focus, but the default room
        // remains the one from the first.
        user.setData(greeting("r3", "bob"));
        QCOMPARE(user.currentRoomId(), "r3");
        QCOMPARE(user.defaultRoomId(), "r1");
        QCOMPARE(user.nickname(), "bob");
    }

    // A bad key stops the record there: what came before is set, what comes after is not.
    void badGreetingStopsAtTheKey_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("bad");
        // These three flags say how far reading got before the bad key. The rows show that the
        // order crosses the sections: uid, avatar and isreg from "public", then the keys of
        // "private", then "public" again for chanid and channel.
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
        // The admin flag is already set at this point, so it is read before isamod.
        QTest::newRow("isamod as number") << "private"
                                          << "isamod" << QJsonValue(1) << true << true << false;
        QTest::newRow("isstaff missing")
            << "private"
            << "isstaff" << QJsonValue(QJsonValue::Undefined) << true << true << false;
        QTest::newRow("chanid as number") << "public"
                                          << "chanid" << QJsonValue(7) << true << true << false;
        // The room id has been stored by now, so this is the one row in which hasGreeting() is
        // true despite the error.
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
        // toObject() returns a copy, so the changed section has to be written back into the
        // payload below.
        QJsonObject part = payload[section].toObject();
        if (bad.isUndefined())
            part.remove(key);
        else
            part[key] = bad;
        payload[section] = part;

        SignedInUser user;
        try {
            user.setData(payload);
            QFAIL("a bad greeting was accepted");
        } catch (const PayloadError &e) {
            QCOMPARE(e.key(), key);
        }
        // The nickname is read before any key spoiled here, so it is set in each row.
        QCOMPARE(user.nickname(), "ann");
        QVERIFY(user.connected());
        // hasGreeting() depends on the room id, whereas connected() is true even for a record that
        // broke off earlier.
        QCOMPARE(user.hasGreeting(), roomIdSet);
        // A uid that was not reached throws when asked for, while isAdmin() below falls back to
        // false.
        if (uidSet)
            QCOMPARE(user.uid(), "u-ann");
        else
            QVERIFY_THROWS_EXCEPTION(std::logic_error, user.uid());
        QCOMPARE(user.isAdmin(), adminSet);
    }

    void greetingThatIsNotAnObject_data() {
        QTest::addColumn<QJsonValue>("payload");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        // A valid greeting inside an array is still rejected; it is not unwrapped.
        QTest::newRow("array") << QJsonValue(QJsonArray{greeting()});
        QTest::newRow("text") << QJsonValue("hello");
        // The outer object is fine here, but its section has the wrong type.
        QTest::newRow("public is an array") << QJsonValue(QJsonObject{{"public", QJsonArray{}}});
    }
    void greetingThatIsNotAnObject() {
        QFETCH(QJsonValue, payload);
        SignedInUser user;
        QVERIFY_THROWS_EXCEPTION(PayloadError, user.setData(payload));
        // Reading fails before the first value, so the user stays as it was before any greeting.
        QVERIFY(!user.hasGreeting());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, user.nickname());
    }
};

QTEST_GUILESS_MAIN(TestSignedInUser)
#include "tst_signedinuser.moc"
