/*
 * Tests the sign-in request from end to end: the form it posts, how a reply is decoded and judged,
 * and how the callback is called when the exchange or the callback itself fails. One group of
 * tests posts to a canned HTTP server, which answers with fixed bytes and records what it
 * received. Another talks to a local chat site run under node, started by the first test that
 * needs it and killed after the last one. Outcomes arrive through the event loop, so a test has to
 * wait before it looks at what its callback stored.
 */
#include "core/Payload.h"
#include "net/LoginRequest.h"
#include "support/CannedHttpServer.h"
#include "support/StdoutCapture.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace chatdesk;

namespace {
const QString authPath = QStringLiteral("wp-json/app/v1/authorization");

// Keeps the fields in posting order, because the body test compares the encoded form byte by byte.
// A guest uses the same form with an empty password, which is still sent as a bare password=.
FormFields loginFields(const QString &username, const QString &password) {
    return {{"lang", "en"},
            {"formisset", "true"},
            {"pass-required", "true"},
            {"username", username},
            {"password", password}};
}

// Checks the one shape a failure may have. QJsonObject returns its keys sorted, so error comes
// before success whatever the order of insertion. A failed check returns from this helper only;
// the caller goes on with its own checks.
void verifyFailureValue(const QJsonObject &reply) {
    QCOMPARE(reply.keys(), QStringList({"error", "success"}));
    QCOMPARE(reply.value("success"), QJsonValue(false));
    QVERIFY(reply.value("error").isString());
    QVERIFY(!reply.value("error").toString().isEmpty());
}
} // namespace

class TestLoginRequest : public QObject {
    Q_OBJECT
private slots:
    void postsTheFieldsAsAnHtmlForm_data() {
        QTest::addColumn<FormFields>("fields");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("guest, spaces as plus, empty password")
            << loginFields("Ann Lee", "")
            << QByteArray("lang=en&formisset=true&pass-required=true&username=Ann+Lee&password=");
        // A non-ASCII character is escaped byte by byte in UTF-8: ë is C3 AB and gives %C3%AB, and
        // the emoji takes four bytes.
        QTest::newRow("member, non-ASCII as UTF-8 bytes")
            << loginFields("Zoëlle", "zoë pass 😀")
            << QByteArray("lang=en&formisset=true&pass-required=true&username=Zo%C3%ABlle"
                          "&password=zo%C3%AB+pass+%F0%9F%98%80");
        // Names are escaped like values. A literal plus must become %2B, since a bare one reads as
        // a space, and the percent sign in %20 becomes %25, giving %2520, so that the server
        // decodes it back to the text %20. Of the punctuation here only - . _ ~ stays as it is.
        QTest::newRow("characters that mean something in a form")
            << FormFields{{"a&b=c", "1+1=2&x%20/?#;"}, {"-._~", "*'()!"}}
            << QByteArray("a%26b%3Dc=1%2B1%3D2%26x%2520%2F%3F%23%3B&-._~=%2A%27%28%29%21");
    }
    void postsTheFieldsAsAnHtmlForm() {
        QFETCH(FormFields, fields);
        QFETCH(QByteArray, body);
        CannedHttpServer server(CannedHttpServer::reply(200, "application/json", "{}"));
        bool called = false;
        postLogin(_network, fields, server.url(authPath), this,
                  [&](const QJsonObject &) { called = true; });
        QTRY_VERIFY(called);

        QCOMPARE(server.requestLine, "POST /" + authPath.toUtf8() + " HTTP/1.1");
        QCOMPARE(server.requestBody, body);
        // Only the headers the HTTP client adds by itself, and our content type.
        static const QList<QByteArray> ownHeaders{
            "host",      "content-length", "connection", "accept-encoding", "accept-language",
            "user-agent"};
        QByteArray contentType;
        // Names are compared in lower case, as HTTP ignores case in them. A name outside the list
        // fails the test and is printed, so a header added to the request on purpose has to be
        // added here too.
        for (const auto &[name, value] : server.requestHeaders) {
            if (name.toLower() == "content-type")
                contentType = value;
            else
                QVERIFY2(ownHeaders.contains(name.toLower()), name.constData());
        }
        QCOMPARE(contentType, "application/x-www-form-urlencoded; charset=utf-8");
    }

    // The rows test two decisions: which character set decodes the bytes, and whether the decoded
    // text is an acceptable reply. The status varies because it mustn't settle the second one: a
    // 500 with a JSON object is a reply, a 200 with a list isn't.
    void readsTheReplyInItsCharacterSet_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // Empty for the failure value.
        QTest::addColumn<QJsonObject>("expected");

        const QByteArray utf8Reason = R"({"success":false,"error":"Zoë"})";
        const QJsonObject reason{{"success", false}, {"error", "Zoë"}};
        // What the UTF-8 bytes look like when read as Latin-1: ë is C3 AB, and those two bytes
        // turn into à and «. A row that expects this proves that the fallback was used.
        const QJsonObject latin1Reading{{"success", false}, {"error", "ZoÃ«"}};
        QTest::newRow("UTF-8 named")
            << 200 << QByteArray("application/json; charset=utf-8") << utf8Reason << reason;
        QTest::newRow("charset quoted, other case")
            << 200 << QByteArray(R"(application/json;Charset="UTF-8")") << utf8Reason << reason;
        // JSON has one encoding, UTF-8; only other media types fall back to Latin-1.
        QTest::newRow("JSON without a charset: UTF-8")
            << 200 << QByteArray("application/json") << utf8Reason << reason;
        QTest::newRow("JSON suffix without a charset: UTF-8")
            << 200 << QByteArray("application/problem+json") << utf8Reason << reason;
        QTest::newRow("text without a charset: Latin-1")
            << 200 << QByteArray("text/plain") << utf8Reason << latin1Reading;
        QTest::newRow("no content type: Latin-1")
            << 200 << QByteArray() << utf8Reason << latin1Reading;
        QTest::newRow("unknown charset: Latin-1")
            << 200 << QByteArray("application/json; charset=x-martian") << utf8Reason
            << latin1Reading;
        QTest::newRow("ISO-8859-1 named")
            << 200 << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"success\":false,\"error\":\"Zo\xEB\"}") << reason;
        QTest::newRow("status 500 with a success is read alike")
            << 500 << QByteArray("application/json; charset=utf-8")
            << QByteArray(R"({"success":true,"token":"t0k"})")
            << QJsonObject{{"success", true}, {"token", "t0k"}};
        // An object is passed on even without success and with a number as its token, so callers
        // have to check the keys they read.
        QTest::newRow("no success key is still a reply")
            << 404 << QByteArray("application/json") << QByteArray(R"({"token":1})")
            << QJsonObject{{"token", 1}};
        QTest::newRow("redirect is not followed")
            << 302 << QByteArray("text/html") << QByteArray("<a href=/elsewhere>moved</a>")
            << QJsonObject();
        QTest::newRow("HTML error page")
            << 500 << QByteArray("text/html; charset=utf-8")
            << QByteArray("<html><body>Oops</body></html>") << QJsonObject();
        QTest::newRow("a list") << 200 << QByteArray("application/json")
                                << QByteArray(R"([{"success":true}])") << QJsonObject();
        QTest::newRow("a text") << 200 << QByteArray("application/json")
                                << QByteArray(R"("success")") << QJsonObject();
        QTest::newRow("empty body")
            << 200 << QByteArray("application/json") << QByteArray() << QJsonObject();
        // The token goes into a request header: a line break would smuggle in headers of its own.
        QTest::newRow("token with CR LF")
            << 200 << QByteArray("application/json")
            << QByteArray(R"({"success":true,"token":"t0k\r\nX-Injected: 1"})") << QJsonObject();
        // The body holds the NUL as a JSON escape made of printable characters, and the real
        // character appears only after parsing. The check therefore has to look at the decoded
        // token, not at the raw bytes.
        QTest::newRow("token with a NUL")
            << 200 << QByteArray("application/json")
            << QByteArray(R"({"success":true,"token":"t0k\u0000"})") << QJsonObject();
        QTest::newRow("token with DEL")
            << 200 << QByteArray("application/json")
            << QByteArray(R"({"success":true,"token":"t0k\u007f"})") << QJsonObject();
        // The frame is 28 bytes long, so maxReplyBytes - 28 letters of padding give a reply of
        // exactly the limit, which must still be read. The row after it adds one letter and is one
        // byte too long.
        const QByteArray frame = R"({"success":false,"error":""})";
        const QByteArray padding(LoginRequest::maxReplyBytes - frame.size(), 'a');
        const QByteArray atLimit = "{\"success\":false,\"error\":\"" + padding + "\"}";
        QTest::newRow("reply at the size limit")
            << 200 << QByteArray("application/json") << atLimit
            << QJsonObject{{"success", false}, {"error", QString::fromLatin1(padding)}};
        QTest::newRow("reply over the size limit")
            << 200 << QByteArray("application/json")
            << "{\"success\":false,\"error\":\"a" + padding + "\"}" << QJsonObject();
        // EB opens a three-byte sequence in UTF-8, but a quote follows instead of a continuation
        // byte. The reply must fail as a whole rather than arrive with a replacement character in
        // it.
        QTest::newRow("bytes that are not UTF-8")
            << 200 << QByteArray("application/json; charset=utf-8")
            << QByteArray("{\"success\":false,\"error\":\"Zo\xEB\"}") << QJsonObject();
    }
    void readsTheReplyInItsCharacterSet() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QJsonObject, expected);
        CannedHttpServer server(CannedHttpServer::reply(status, contentType, body));
        // A redirect needs a Location header, so the whole response is spelled out. It points back
        // at this server: a client that followed it would show up as a second request in the count
        // below.
        if (status == 302)
            server.setResponse("HTTP/1.1 302 Found\r\nLocation: /" + authPath.toUtf8() +
                               "\r\nContent-Type: text/html\r\nContent-Length: " +
                               QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QSignalSpy served(&server, &CannedHttpServer::requestReceived);

        QList<QJsonObject> replies;
        QString printed;
        {
            StdoutCapture capture;
            postLogin(_network, loginFields("member", "memberpass"), server.url(authPath), this,
                      [&](const QJsonObject &reply) { replies << reply; });
            QTRY_COMPARE(replies.size(), 1);
            printed = capture.text();
        }
        QCOMPARE(served.size(), 1);
        // An accepted reply prints one line with its status, so the 404 row prints Response
        // status: 404. A failure prints nothing.
        if (expected.isEmpty()) {
            verifyFailureValue(replies.first());
            QCOMPARE(printed, QString());
        } else {
            QCOMPARE(replies.first(), expected);
            QCOMPARE(printed, QStringLiteral("Response status: %1\n").arg(status));
        }
    }

    // The two columns choose the setup. With a response, the canned server sends it and the URL is
    // replaced by the server's; a URL with %1 gets the port of a server that is then closed; any
    // other URL is used as it stands.
    void aFailedExchangeGivesTheFailureValue_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("response");
        QTest::newRow("not a URL") << QString("not a url") << QByteArray();
        QTest::newRow("empty URL") << QString() << QByteArray();
        QTest::newRow("not a web scheme") << QString("file:///etc/passwd") << QByteArray();
        QTest::newRow("nobody listening") << QString("http://127.0.0.1:%1/") << QByteArray();
        // The header promises 100 bytes and the body supplies 16, so the success that can be read
        // in the first part mustn't be reported.
        QTest::newRow("connection broken in the body")
            << QString()
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 100\r\n\r\n{\"success\":true,");
        QTest::newRow("not HTTP") << QString() << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n");
    }
    void aFailedExchangeGivesTheFailureValue() {
        QFETCH(QString, url);
        QFETCH(QByteArray, response);
        CannedHttpServer server(response);
        if (!response.isEmpty()) {
            url = server.url(authPath);
        } else if (url.contains("%1")) {
            // The port is read while the server still listens. Closing the server afterwards
            // leaves an address with nobody behind it.
            url = url.arg(server.serverPort());
            server.close();
        }

        QList<QJsonObject> replies;
        QString printed;
        {
            StdoutCapture capture;
            postLogin(_network, loginFields("member", "memberpass"), url, this,
                      [&](const QJsonObject &reply) { replies << reply; });
            // Never from inside the call: callers finish their own work first.
            QVERIFY(replies.isEmpty());
            QTRY_COMPARE(replies.size(), 1);
            printed = capture.text();
        }
        verifyFailureValue(replies.first());
        QVERIFY2(!replies.first().value("error").toString().contains("memberpass"),
                 "the password must not show in a failure");
        QCOMPARE(printed, QString());
    }

    // Both rows expect exactly two calls. In the first only the real reply makes the callback
    // throw; in the second the failure value does so too, which mustn't lead to a third call or
    // keep finished from being emitted.
    void aFailingCallbackIsCalledAgainWithTheFailureValue_data() {
        QTest::addColumn<bool>("throwsOnFailureToo");
        QTest::newRow("reads the reply wrongly") << false;
        QTest::newRow("fails on every reply") << true;
    }
    void aFailingCallbackIsCalledAgainWithTheFailureValue() {
        QFETCH(bool, throwsOnFailureToo);
        CannedHttpServer server(
            CannedHttpServer::reply(200, "application/json", R"({"success":"yes"})"));
        QList<QJsonObject> replies;
        bool ok = false;
        auto *request = postLogin(_network, loginFields("member", "memberpass"),
                                  server.url(authPath), this, [&](const QJsonObject &reply) {
                                      replies << reply;
                                      if (throwsOnFailureToo && replies.size() > 1)
                                          throw std::runtime_error("still failing");
                                      // The value is the text yes, so reading it as a boolean
                                      // throws and ok isn't assigned. The error in the second call
                                      // is expected to name the key that couldn't be read.
                                      ok = Payload(reply).boolean("success");
                                  });
        // Watching after the post is early enough, because the outcome is never delivered from
        // inside the call.
        QSignalSpy finished(request, &LoginRequest::finished);
        QVERIFY(finished.wait());
        QVERIFY(!ok);
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies.first(), QJsonObject({{"success", "yes"}}));
        verifyFailureValue(replies.last());
        QVERIFY(replies.last().value("error").toString().contains("success"));
    }

    // The context is destroyed once the server has the request but before the reply is handled.
    // The callback must then be dropped without a call, since what it refers to may be gone
    // together with its context.
    void noCallbackOnceItsContextIsGone() {
        CannedHttpServer server(
            CannedHttpServer::reply(200, "application/json", R"({"success":true})"));
        QSignalSpy served(&server, &CannedHttpServer::requestReceived);
        int abandonedCalls = 0;
        auto context = std::make_unique<QObject>();
        postLogin(_network, loginFields("member", "memberpass"), server.url(authPath),
                  context.get(), [&](const QJsonObject &) { ++abandonedCalls; });
        QVERIFY(served.wait());
        context.reset();

        // A later exchange with the same server ends after the abandoned one would have.
        bool later = false;
        postLogin(_network, loginFields("member", "memberpass"), server.url(authPath), this,
                  [&](const QJsonObject &) { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(abandonedCalls, 0);
    }

    void signsInOnTheLocalSite_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error");
        QTest::newRow("member") << "member"
                                << "memberpass" << true << QString();
        QTest::newRow("member with a non-ASCII name and password")
            << "Zoëlle"
            << "zoëpass" << true << QString();
        QTest::newRow("wrong password") << "member"
                                        << "guess" << false << "Wrong nickname or password";
        QTest::newRow("guest") << "Ann Lee"
                               << "" << true << QString();
    }
    void signsInOnTheLocalSite() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, error);
        const QJsonObject reply = postToDevServer(loginFields(username, password));
        QCOMPARE(reply.value("success"), QJsonValue(success));
        if (success) {
            QVERIFY(!reply.value("token").toString().isEmpty());
        } else {
            QCOMPARE(reply.value("error").toString(), error);
        }
    }

    // A login-reply command sets what the sign-in after it is answered with, so each command and
    // the post that follows it belong together.
    void readsWhateverTheLocalSiteAnswers() {
        // The site's own answer to a failing page: status 500, but a successful sign-in.
        QCOMPARE(control({{"cmd", "login-reply"},
                          {"status", 500},
                          {"body", R"({"success":true,"token":"from-500"})"}})
                     .value("ok"),
                 QJsonValue(true));
        QCOMPARE(postToDevServer(loginFields("member", "memberpass")),
                 QJsonObject({{"success", true}, {"token", "from-500"}}));

        // JSON without a charset is UTF-8; other text without one is Latin-1.
        QVERIFY(control({{"cmd", "login-reply"},
                         {"contentType", "application/json"},
                         {"body", R"({"success":false,"error":"Zoë"})"}})
                    .value("ok")
                    .toBool());
        QCOMPARE(postToDevServer(loginFields("member", "memberpass")).value("error"),
                 QJsonValue("Zoë"));
        QVERIFY(control({{"cmd", "login-reply"},
                         {"contentType", "text/plain"},
                         {"encoding", "latin1"},
                         {"body", R"({"success":false,"error":"Zoë"})"}})
                    .value("ok")
                    .toBool());
        QCOMPARE(postToDevServer(loginFields("member", "memberpass")).value("error"),
                 QJsonValue("Zoë"));
    }

    // Runs once after the last test. The pointer is null if no test needed the site; otherwise the
    // process is killed and waited for, so that the QProcess isn't destroyed while it still runs.
    void cleanupTestCase() {
        if (_devServer) {
            _devServer->kill();
            _devServer->waitForFinished();
        }
    }

private:
    // The local chat site, started on first use on a free port.
    QString devServerUrl() {
        if (_devServer)
            return _devServerUrl;
        const QString script = qEnvironmentVariable("CHATDESK_DEVSERVER");
        if (!QFile::exists(script))
            qFatal("CHATDESK_DEVSERVER does not name the local chat site's server.js");
        _devServer = std::make_unique<QProcess>();
        _devServer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 0 lets the system choose a free port, so the real one is known only from the line
        // the site prints.
        _devServer->start("node", {script, "--port", "0", "--mode", "quiet", "--test"});
        static const QRegularExpression listening(R"(listening on (http://127\.0\.0\.1:\d+))");
        while (_devServerUrl.isEmpty() && _devServer->waitForReadyRead(20000)) {
            while (_devServer->canReadLine()) {
                const auto match = listening.match(QString::fromUtf8(_devServer->readLine()));
                if (match.hasMatch())
                    _devServerUrl = match.captured(1);
            }
        }
        if (_devServerUrl.isEmpty())
            qFatal("the local chat site did not start");
        return _devServerUrl;
    }

    QJsonObject postToDevServer(const FormFields &fields) {
        QJsonObject answer;
        bool answered = false;
        postLogin(_network, fields, devServerUrl() + "/" + authPath, this,
                  [&](const QJsonObject &reply) {
                      answer = reply;
                      answered = true;
                  });
        // QTRY_VERIFY returns without a value when it fails, which this function can't do, so it
        // runs inside a lambda. After a timeout the test counts as failed and the caller gets an
        // empty object.
        [&] { QTRY_VERIFY(answered); }();
        return answer;
    }

    // Posts a command to the site as JSON and returns the JSON answer. A timeout or an answer that
    // can't be parsed gives an empty object, so the caller's check on ok fails.
    QJsonObject control(const QJsonObject &command) {
        QNetworkRequest request(QUrl(devServerUrl() + "/__control"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(
            _network.post(request, QJsonDocument(command).toJson(QJsonDocument::Compact)));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(20000))
            return {};
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QNetworkAccessManager _network;
    std::unique_ptr<QProcess> _devServer;
    QString _devServerUrl;
};

QTEST_MAIN(TestLoginRequest)
#include "tst_loginrequest.moc"
