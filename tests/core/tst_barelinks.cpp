/*
 * Checks which stretches of a chat text count as web addresses. Each row pairs a text with the
 * addresses expected in it, in order, and the test cuts the found ranges out of the text to
 * compare them. The rows cover where an address ends, what may stand around it, and what is no
 * link at all.
 */
#include "core/BareLinks.h"

#include <QTest>

using namespace chatdesk;

class TestBareLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressesInText_data();
    void addressesInText();
};

void TestBareLinks::addressesInText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    const auto links = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts)
            list.append(QString::fromUtf8(text));
        return list;
    };
    QTest::newRow("whole text") << "https://example.com/a?b=1"
                                << links({"https://example.com/a?b=1"});
    QTest::newRow("in a sentence")
        << "see http://a.org/x and https://b.org" << links({"http://a.org/x", "https://b.org"});
    // Punctuation that closes the sentence stays outside the link.
    QTest::newRow("full stop after") << "look at https://a.org/x." << links({"https://a.org/x"});
    QTest::newRow("punctuation run after") << "https://a.org?!..." << links({"https://a.org"});
    QTest::newRow("in brackets") << "(see https://a.org/x)" << links({"https://a.org/x"});
    // A closing bracket belongs to the address when its opening one lies inside it: the full stop
    // goes, the ")" stays.
    QTest::newRow("bracket of its own kept")
        << "https://en.wikipedia.org/wiki/A_(b)." << links({"https://en.wikipedia.org/wiki/A_(b)"});
    // Of the two closing brackets the first pairs with the one in the address, and the second
    // closes the sentence's own.
    QTest::newRow("bracket of its own in brackets")
        << "(https://w.org/A_(b))" << links({"https://w.org/A_(b)"});
    // The comma between 1 and 2 is part of the query; the one after 2 ends the link.
    QTest::newRow("query kept, comma left")
        << "https://a.org/?q=1,2, then" << links({"https://a.org/?q=1,2"});
    QTest::newRow("any letter case") << "HTTPS://A.ORG/X, HTTP://B.ORG and Http://c.org"
                                     << links({"HTTPS://A.ORG/X", "HTTP://B.ORG", "Http://c.org"});
    QTest::newRow("next to a line break") << "one\nhttps://a.org\ntwo" << links({"https://a.org"});
    // The tag is plain text here, so the address is found twice, once ended by the quote and once
    // by the "<".
    QTest::newRow("in an anchor tag, kept as typed")
        << "<a href=\"https://a.org/x\">https://a.org/x</a>"
        << links({"https://a.org/x", "https://a.org/x"});
    QTest::newRow("in angle brackets") << "<https://a.org>" << links({"https://a.org"});
    QTest::newRow("in a bracket tag") << "[b]https://a.org[/b]" << links({"https://a.org"});
    // An address must not begin in the middle of a word.
    QTest::newRow("after a letter") << "xhttps://a.org" << links({});
    QTest::newRow("scheme only") << "https:// and http://." << links({});
    QTest::newRow("no host") << "http:///path" << links({});
    QTest::newRow("javascript") << "javascript:alert(1)" << links({});
    QTest::newRow("javascript after http") << "http:javascript:alert(1)" << links({});
    QTest::newRow("file") << "file:///etc/passwd" << links({});
    QTest::newRow("ftp") << "ftp://a.org" << links({});
    QTest::newRow("data") << "data:text/html,<b>x</b>" << links({});
    // A malformed escape drops the whole address; it is not shortened to the valid part before it.
    QTest::newRow("bad escape") << "https://a.org/%zz" << links({});
    QTest::newRow("plain words") << "http is a protocol" << links({});
    QTest::newRow("empty") << "" << links({});
}

void TestBareLinks::addressesInText() {
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QStringList found;
    // Start and length count QString's UTF-16 units in the original text, so the cut shows exactly
    // what was typed, letter case included.
    for (const BareLink &link : bareLinks(text))
        found.append(text.mid(link.start, link.length));
    QCOMPARE(found, links);
}

QTEST_APPLESS_MAIN(TestBareLinks)
#include "tst_barelinks.moc"
