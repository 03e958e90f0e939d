/*
 * Checks how JSON becomes typed objects. Payload reads a value strictly, throwing a PayloadError
 * that names the key when something is missing or of the wrong type, and PresentUser is built on
 * such reads. The last test covers the entry types, whose constructors take several strings in a
 * fixed order.
 */
#include "core/ChatEntry.h"
#include "core/Payload.h"
#include "core/PresentUser.h"

#include <QJsonArray>
#include <QTest>

using namespace chatdesk;

namespace {
// A complete, valid record. Each bad row spoils one key of it, so the error can only come from
// there.
QJsonObject record() {
    return {{"nickname", "bob"},
            {"uid", "u2"},
            {"avatar", "http://x/b.png"},
            {"quote", "hi all"},
            {"is_vip", true}};
}
} // namespace

class TestPayload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presentUserReadsTheFiveKeysAndIgnoresOthers() {
        QJsonObject r = record();
        // A user record may carry more keys, of any type, without being rejected.
        r["flag"] = "join";
        r["extra"] = QJsonArray{1, 2};
        const PresentUser user(r);
        QCOMPARE(user.nickname(), "bob");
        QCOMPARE(user.uid(), "u2");
        QCOMPARE(user.avatar(), "http://x/b.png");
        QCOMPARE(user.quote(), "hi all");
        QVERIFY(user.isVip());
    }

    void presentUserRejectsABadRecord_data() {
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<QString>("failingKey");
        // An undefined value stands for a missing key and removes it. Null is different: the key
        // stays, with a value of the wrong type.
        auto with = [](const QString &key, const QJsonValue &value) {
            QJsonObject r = record();
            if (value.isUndefined())
                r.remove(key);
            else
                r[key] = value;
            return QJsonValue(r);
        };
        // The text "true" is not converted to a boolean.
        QTest::newRow("is_vip as text") << with("is_vip", "true") << "is_vip";
        QTest::newRow("is_vip missing") << with("is_vip", QJsonValue::Undefined) << "is_vip";
        QTest::newRow("uid as number") << with("uid", 42) << "uid";
        QTest::newRow("nickname null") << with("nickname", QJsonValue::Null) << "nickname";
        QTest::newRow("quote as object") << with("quote", QJsonObject{}) << "quote";
        QTest::newRow("avatar missing") << with("avatar", QJsonValue::Undefined) << "avatar";
        // A payload that is no object has no keys at all, so the first one read, the nickname, is
        // the one reported.
        QTest::newRow("array instead of object") << QJsonValue(QJsonArray{record()}) << "nickname";
        QTest::newRow("null record") << QJsonValue(QJsonValue::Null) << "nickname";
        QTest::newRow("text record") << QJsonValue("bob") << "nickname";
    }
    void presentUserRejectsABadRecord() {
        QFETCH(QJsonValue, payload);
        QFETCH(QString, failingKey);
        // Caught by hand because the key inside the error has to be compared, not just the error's
        // type.
        try {
            PresentUser user(payload);
            QFAIL("a bad user record made an entry");
        } catch (const PayloadError &e) {
            QCOMPARE(e.key(), failingKey);
        }
    }

    void readerTypes() {
        const Payload p(QJsonObject{
            {"s", "x"}, {"b", false}, {"o", QJsonObject{{"k", "v"}}}, {"n", QJsonValue::Null}});
        QCOMPARE(p.text("s"), "x");
        QCOMPARE(p.boolean("b"), false);
        QCOMPARE(p.object("o").text("k"), "v");
        // any() accepts null as long as the key is present; only a missing key makes it throw.
        QVERIFY(p.any("n").isNull());
        QVERIFY_THROWS_EXCEPTION(PayloadError, p.any("missing"));
        QVERIFY_THROWS_EXCEPTION(PayloadError, p.text("b"));
        QVERIFY_THROWS_EXCEPTION(PayloadError, p.boolean("s"));
        QVERIFY_THROWS_EXCEPTION(PayloadError, p.object("s"));
        // Without a key, array() and text() read the payload itself. Here that is an object, so
        // both throw.
        QVERIFY_THROWS_EXCEPTION(PayloadError, p.array());
        QVERIFY_THROWS_EXCEPTION(PayloadError, p.text());
        QCOMPARE(Payload(QJsonValue("code")).text(), "code");
        QCOMPARE(Payload(QJsonArray{1}).array().size(), 1);
    }

    // A swapped pair would show an address as a time.
    void entriesKeepTheirConstructionOrder() {
        // All five arguments are strings, so the compiler would not notice a swap. Each has its
        // own value here so that the test does.
        const TextMessage text("av", "ann", "hello", "10:01", "red");
        QCOMPARE(text.avatar(), "av");
        QCOMPARE(text.nickname(), "ann");
        QCOMPARE(text.text(), "hello");
        QCOMPARE(text.time(), "10:01");
        QCOMPARE(text.fontColor(), "red");
        // The link mark is off unless the sixth argument turns it on.
        QVERIFY(!text.isHyperlink());
        QVERIFY(TextMessage("av", "ann", "x.org", "t", "", true).isHyperlink());

        const AudioClipEntry audio(Sender("av", "ann"), "a.mp3", "10:03");
        QCOMPARE(audio.source(), "a.mp3");
        QCOMPARE(audio.avatar(), "av");
        QCOMPARE(audio.nickname(), "ann");
        QCOMPARE(audio.time(), "10:03");
        const ServerNotice join("bob", "join", "b.png");
        QCOMPARE(join.flag(), "join");
        QCOMPARE(join.avatar(), "b.png");
        // Built without a room name, the notice holds an empty optional, not an empty string.
        QVERIFY(!join.roomName());
    }
};

QTEST_GUILESS_MAIN(TestPayload)
#include "tst_payload.moc"
