#include "support/RecordingLauncher.h"
#include "ui/media/AudioClipPage.h"
#include "ui/media/VideoClipPage.h"
#include "ui/media/YouTubePage.h"
#include "ui/widgets/Navigator.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

using namespace chatdesk;

namespace {

// A page just made, and its player (null when none could be made).
struct OpenedPage {
    MediaPage *page;
    QWidget *player;
};
using PageMaker = std::function<OpenedPage()>;

} // namespace

Q_DECLARE_METATYPE(PageMaker)

// The pages whose players live in modules, in a program that finds none: the modules are
// neither beside the test nor in lib/chatdesk. Each page says so, and leaving it is safe.
class TestMissingModules : public QObject {
    Q_OBJECT

    RecordingLauncher _launcher;

private Q_SLOTS:
    void thePageSaysThePlayerIsMissing_data() {
        QTest::addColumn<PageMaker>("makePage");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // Addresses that nothing answers: the pages must not get as far as using them.
        QTest::newRow("audio") << PageMaker([] {
            auto *page = new AudioClipPage("http://127.0.0.1:9/a.mp3");
            return OpenedPage{page, page->player()};
        }) << "audioError"
                               << "Audio clips cannot be played: the media player of chatdesk is "
                                  "not installed.";
        QTest::newRow("video") << PageMaker([] {
            auto *page = new VideoClipPage("http://127.0.0.1:9/v.mp4");
            return OpenedPage{page, page->view()};
        }) << "videoError"
                               << "Video clips cannot be played: the media player of chatdesk is "
                                  "not installed.";
        QTest::newRow("youtube") << PageMaker([this] {
            auto *page = new YouTubePage("dQw4w9WgXcQ", _launcher, "http://127.0.0.1:9/iframe_api");
            return OpenedPage{page, page->player()};
        }) << "youTubeErrorMessage"
                                 << "YouTube could not be reached. Check the connection and open "
                                    "the video again.";
    }
    void thePageSaysThePlayerIsMissing() {
        QFETCH(PageMaker, makePage);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QWidget window;
        window.resize(600, 400);
        auto *navigator = new Navigator(new QWidget, &window);
        navigator->resize(600, 400);
        const auto [page, player] = makePage();
        QVERIFY(!player);
        page->pushOn(*navigator, MediaPage::headerBar("Posted by @ann"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *message = page->findChild<QLabel *>(label);
        QVERIFY(message);
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), text);

        navigator->back();
        QCOMPARE(navigator->depth(), 1);
    }
};

QTEST_MAIN(TestMissingModules)
#include "tst_missingmodules.moc"
