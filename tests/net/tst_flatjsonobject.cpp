/*
 * Checks a reader that takes a narrow form of JSON object and refuses the rest. read() says
 * whether it took the text; text() then looks up a member by its key, or a member of an inner
 * object by two keys, and gives none for what is not a text. The main test uses QJsonDocument as
 * the measure: for a row that is taken, each member the parser finds is looked up in the reader
 * and must agree. The other tests cover missing and repeated keys and comparison without
 * conversion.
 */
#include "net/FlatJsonObject.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace chatdesk;

// The quick reader stands in for the JSON parser on the busiest events, so what it takes it must
// read exactly as QJsonDocument does; what it refuses the parser reads instead.
class TestFlatJsonObject : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheParserDoes_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("taken");

        const QString message =
            QStringLiteral(R"({"chanid":"main","msg":"hi there","time":"10:00","user":)"
                           R"({"uid":"u1","nickname":"bob","avatar":"http://x/a.png",)"
                           R"("font_color":"red"}})");
        QTest::newRow("chat message") << message << true;
        QTest::newRow("empty object") << QStringLiteral("{}") << true;
        QTest::newRow("empty inner object") << QStringLiteral(R"({"user":{}})") << true;
        QTest::newRow("scalars beside texts")
            << QStringLiteral(R"({"a":true,"b":false,"c":null,"d":-12.5,"e":0,"f":"x"})") << true;
        QTest::newRow("escapes") << QStringLiteral(
                                        "{\"m\":\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\\u00e9\\u20ac\"}")
                                 << true;
        QTest::newRow("non-BMP characters, raw")
            << QStringLiteral("{\"m\":\"smile \U0001F600 ok\"}") << true;
        QTest::newRow("noncharacters, raw")
            << QStringLiteral("{\"m\":\"\uFFFE\uFFFF\uFDD0\"}") << true;
        // An empty text is still a text: the reader must answer with a value that is empty, not
        // with none.
        QTest::newRow("empty key and text") << QStringLiteral(R"({"":""})") << true;

        // Refused: the parser decides.
        // JSON forbids them, yet QJsonDocument takes them: the parser's reading stands.
        QTest::newRow("control character in text") << QStringLiteral("{\"m\":\"a\tb\"}") << false;
        // QJsonDocument drops a U+FEFF that starts a text, as if it were a byte order mark.
        QTest::newRow("U+FEFF starting a text") << QStringLiteral("{\"m\":\"\uFEFFx\"}") << false;
        QTest::newRow("U+FEFF starting a key") << QStringLiteral("{\"\uFEFFm\":\"x\"}") << false;
        QTest::newRow("U+FEFF escaped") << QStringLiteral(R"({"m":"\ufeffx"})") << false;
        QTest::newRow("whitespace") << QStringLiteral(R"({ "a":"b"})") << false;
        QTest::newRow("array value") << QStringLiteral(R"({"a":[1]})") << false;
        // One inner object is taken, as in the chat message above; a second level is not. In the
        // next row, an escape that is taken in a text is refused in a key.
        QTest::newRow("object two deep") << QStringLiteral(R"({"a":{"b":{}}})") << false;
        QTest::newRow("key with escape") << QStringLiteral("{\"a\\\"\":\"b\"}") << false;
        // The pair is U+1F600, which is taken when it stands raw. Written as two escapes it is
        // valid JSON too, but is left to the parser.
        QTest::newRow("escaped surrogate") << QStringLiteral(R"({"m":"\ud83d\ude00"})") << false;
        QTest::newRow("escaped NUL") << QStringLiteral(R"({"m":"\u0000"})") << false;
        // Half a surrogate pair cannot be written in a literal, so it is put in as a QChar.
        QTest::newRow("lone surrogate, raw")
            << (QStringLiteral("{\"m\":\"") + QChar(0xd800) + QStringLiteral("\"}")) << false;
        // Also valid JSON: the reader takes plain numbers such as -12.5, and leaves an exponent
        // or, in the next row, twenty digits to the parser.
        QTest::newRow("exponent") << QStringLiteral(R"({"n":1e5})") << false;
        QTest::newRow("long number") << QStringLiteral(R"({"n":12345678901234567890})") << false;

        // Not JSON at all: refused, and the parser refuses them too.
        QTest::newRow("unknown escape") << QStringLiteral(R"({"m":"\x41"})") << false;
        QTest::newRow("short unicode escape") << QStringLiteral(R"({"m":"\u00"})") << false;
        QTest::newRow("unterminated text") << QStringLiteral("{\"m\":\"abc") << false;
        QTest::newRow("trailing comma") << QStringLiteral(R"({"a":"b",})") << false;
        QTest::newRow("missing comma") << QStringLiteral(R"({"a":"b""c":"d"})") << false;
        QTest::newRow("missing colon") << QStringLiteral(R"({"a""b"})") << false;
        QTest::newRow("unclosed object") << QStringLiteral(R"({"a":"b")") << false;
        // The one closing brace ends the inner object, and the outer one is still open.
        QTest::newRow("unclosed inner object") << QStringLiteral(R"({"u":{"a":"b"})") << false;
        QTest::newRow("text after the object") << QStringLiteral(R"({"a":"b"}x)") << false;
        QTest::newRow("leading zero") << QStringLiteral(R"({"n":01})") << false;
        QTest::newRow("bare minus") << QStringLiteral(R"({"n":-})") << false;
        QTest::newRow("dot without digits") << QStringLiteral(R"({"n":1.})") << false;
        QTest::newRow("misspelt literal") << QStringLiteral(R"({"b":tru})") << false;
        QTest::newRow("unquoted key") << QStringLiteral(R"({a:"b"})") << false;
        QTest::newRow("not an object") << QStringLiteral(R"("text")") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void readsAsTheParserDoes() {
        QFETCH(QString, json);
        QFETCH(bool, taken);
        FlatJsonObject quick;
        QCOMPARE(quick.read(json), taken);
        if (!taken)
            return;
        QJsonParseError error;
        // The parser reads UTF-8 and the reader takes the QString itself, so the row is converted
        // for the parser alone.
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isObject());
        const QJsonObject object = document.object();
        // The loop goes by the parser's members, so a text that the reader missed shows up as a
        // none where a value was due.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->isObject()) {
                const QJsonObject inner = it->toObject();
                QVERIFY(!quick.text(it.key()));
                for (auto in = inner.begin(); in != inner.end(); ++in) {
                    const auto text = quick.text(it.key(), in.key());
                    // This holds both ways: a text must be found, and a number, boolean or null
                    // must give none and not its spelling.
                    QCOMPARE(text.has_value(), in->isString());
                    if (text) {
                        QCOMPARE(text->toString(), in->toString());
                        QVERIFY(*text == in->toString());
                    }
                }
            } else {
                const auto text = quick.text(it.key());
                QCOMPARE(text.has_value(), it->isString());
                if (text) {
                    QCOMPARE(text->toString(), it->toString());
                    QVERIFY(*text == it->toString());
                }
            }
        }
    }

    // Every row the reader refuses as not JSON, the parser refuses too: nothing valid is
    // mistaken for broken and nothing broken reaches the handlers either way.
    void refusesWhatIsNotJson_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("trailing comma") << QStringLiteral(R"({"a":"b",})");
        QTest::newRow("text after the object") << QStringLiteral(R"({"a":"b"}x)");
        QTest::newRow("leading zero") << QStringLiteral(R"({"n":01})");
    }

    void refusesWhatIsNotJson() {
        QFETCH(QString, json);
        QVERIFY(!FlatJsonObject().read(json));
        QJsonParseError error;
        QJsonDocument::fromJson(json.toUtf8(), &error);
        QVERIFY(error.error != QJsonParseError::NoError);
    }

    void missingKeysAndOtherKindsReadAsNone() {
        FlatJsonObject quick;
        QVERIFY(quick.read(QStringLiteral(R"({"t":"x","n":5,"u":{"a":"y","b":true}})")));
        QCOMPARE(quick.text(u"t")->toString(), QStringLiteral("x"));
        QVERIFY(!quick.text(u"n"));
        QVERIFY(!quick.text(u"u"));
        QVERIFY(!quick.text(u"missing"));
        QCOMPARE(quick.text(u"u", u"a")->toString(), QStringLiteral("y"));
        QVERIFY(!quick.text(u"u", u"b"));
        // t is a key of the outer object: a lookup inside u must not reach it.
        QVERIFY(!quick.text(u"u", u"t"));
        QVERIFY(!quick.text(u"t", u"a"));
        QVERIFY(!quick.text(u"n", u"a"));
    }

    // Which of two equal keys a parser keeps is its own business: the reader answers neither,
    // and its caller leaves the event to the parser.
    void repeatedKeysReadAsNone() {
        FlatJsonObject quick;
        QVERIFY(quick.read(QStringLiteral(
            R"({"a":"1","a":"2","b":"3","u":{"c":"4","c":"5","d":"6"},"v":{"e":"7"},"v":"8"})")));
        // read() has accepted the object all the same, so it is the none from text() that tells
        // the caller to turn to the parser.
        QVERIFY(!quick.text(u"a"));
        QCOMPARE(quick.text(u"b")->toString(), QStringLiteral("3"));
        QVERIFY(!quick.text(u"u", u"c"));
        QCOMPARE(quick.text(u"u", u"d")->toString(), QStringLiteral("6"));
        // v is an object first and a text later. The repetition counts across the two kinds, so
        // neither this lookup by two keys nor the one below by one key answers.
        QVERIFY(!quick.text(u"v", u"e"));
        QVERIFY(!quick.text(u"v"));
    }

    // Compared in place, a text with escapes is compared as it reads.
    void comparesTextsAsTheyRead() {
        FlatJsonObject quick;
        QVERIFY(quick.read(QStringLiteral("{\"p\":\"a b\",\"e\":\"a\\u0020b\"}")));
        QVERIFY(*quick.text(u"p") == QStringLiteral("a b"));
        QVERIFY(*quick.text(u"e") == QStringLiteral("a b"));
        QVERIFY(!(*quick.text(u"e") == QStringLiteral("a\\u0020b")));
        QVERIFY(!(*quick.text(u"p") == QStringLiteral("a  b")));
    }
};

QTEST_GUILESS_MAIN(TestFlatJsonObject)
#include "tst_flatjsonobject.moc"
