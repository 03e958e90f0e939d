#include "ui/widgets/SpokenNotice.h"

#include <QTest>

#include "support/SaidNotices.h"

using namespace chatdesk;

// A screen reader speaks a notification as it comes into view: each text comes anew, the same
// text again too.
class TestSpokenNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachTextShowsAsANotification() {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *notice = new SpokenNotice(&window);
        SaidNotices heard(notice);
        notice->say(QStringLiteral("amelia, 09:00: hello"));
        notice->say(QStringLiteral("amelia, 09:00: hello"));
        notice->say(QStringLiteral("Lobby"));
        QCOMPARE(heard.said,
                 QStringList({"amelia, 09:00: hello", "amelia, 09:00: hello", "Lobby"}));
        // Nothing to see, nothing to press.
        QVERIFY(notice->isVisible());
        QVERIFY(notice->size().isEmpty());
        QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
    }

    void nothingIsSaidFromAHiddenScreen() {
        QWidget window;
        auto *notice = new SpokenNotice(&window);
        SaidNotices heard(notice);
        notice->say(QStringLiteral("unheard"));
        QVERIFY(heard.said.isEmpty());
    }
};

QTEST_MAIN(TestSpokenNotice)
#include "tst_spokennotice.moc"
