/*
 * Checks which URLs DesktopUrlLauncher agrees to open by taking the place of the desktop's own
 * handlers. Each scheme used in the data rows is routed through QDesktopServices to one recording
 * object, and every row then compares what the launcher answers with what arrived there. The
 * handlers are set once for the whole run, while the record is emptied before each row.
 */
#include "platform/DesktopUrlLauncher.h"

#include <QDesktopServices>
#include <QList>
#include <QTest>

using namespace chatdesk;

// Stands in for the browser: the desktop hands every URL of a registered scheme to it.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // setUrlHandler() finds this slot by its name as text, so a rename compiles and breaks only at
    // run time.
    void open(const QUrl &url) { opened.append(url); }
};

class TestUrlLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { _browser.opened.clear(); }
    void onlyWebPagesOpen_data();
    void onlyWebPagesOpen();

private:
    BrowserStandIn _browser;
    // The refused schemes are registered too: a URL let through by mistake then lands in the
    // record instead of starting a real application.
    const QStringList _schemes{"http",   "https", "file", "javascript", "ftp",
                               "mailto", "data",  "foo",  "httpx",      "https-evil"};
};

void TestUrlLauncher::initTestCase() {
    for (const QString &scheme : _schemes)
        QDesktopServices::setUrlHandler(scheme, &_browser, "open");
}

void TestUrlLauncher::cleanupTestCase() {
    for (const QString &scheme : _schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestUrlLauncher::onlyWebPagesOpen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << "http://example.com/page?q=1" << true;
    QTest::newRow("https") << "https://example.com" << true;
    // QUrl turns the scheme into lower case while parsing, so this row reaches the launcher as
    // "https".
    QTest::newRow("scheme in capitals") << "HTTPS://Example.com/x" << true;
    QTest::newRow("loopback with port") << "http://127.0.0.1:8790/" << true;
    QTest::newRow("no host") << "http:///path" << false;
    QTest::newRow("no scheme") << "example.com" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.com/file" << false;
    QTest::newRow("mail") << "mailto:ann@example.com" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("unknown scheme") << "foo://example.com" << false;
    // Schemes that only begin like a web page's.
    QTest::newRow("http and more") << "httpx://example.com/" << false;
    QTest::newRow("https and more") << "https-evil://example.com/" << false;
    QTest::newRow("malformed host") << "http://exa mple.com/" << false;
}

void TestUrlLauncher::onlyWebPagesOpen() {
    QFETCH(QString, text);
    QFETCH(bool, opens);
    const QUrl url(text, QUrl::StrictMode);
    DesktopUrlLauncher launcher;

    QCOMPARE(launcher.canLaunch(url), opens);
    QCOMPARE(launcher.launch(url), opens);
    // Comparing the whole list also shows that canLaunch() opened nothing: after both calls it
    // holds one URL, not two.
    QCOMPARE(_browser.opened, opens ? QList<QUrl>{url} : QList<QUrl>{});
}

QTEST_GUILESS_MAIN(TestUrlLauncher)
#include "tst_urllauncher.moc"
