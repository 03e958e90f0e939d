/*
 * Opens the settings page in a real window and checks its rows, colours, texts and what its
 * presses lead to. init() makes a shared state with ann signed in and a launcher that records
 * addresses; a test changes that state first and then opens the page on it. Presses are followed
 * to where they end: a flag in the shared state, an address given to the launcher, a notice in the
 * snackbar, or an event at a development server. Rows and labels are looked up by object name, so
 * renaming one in the page breaks the tests here.
 */
#include "core/AppConfig.h"
#include "platform/Notifier.h"
#include "platform/UrlLauncher.h"
#include "session/SharedState.h"
#include "support/DevServer.h"
#include "support/LocalSignIn.h"
#include "ui/settings/SettingsPage.h"
#include "ui/settings/TextColorChoice.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/ToggleSwitch.h"

#include "core/Version.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "support/RecordingLauncher.h"

#include "support/IconColor.h"

using namespace chatdesk;

namespace {

// Takes the place of the member init() signed in. Call it before openPage(), since the page is
// laid out for whoever is signed in at that moment.
void signInAsGuest(SignedInUser &user) {
    user.setData(QJsonObject{
        {"public", QJsonObject{{"nickname", "gus"},
                               {"connected", true},
                               {"uid", "g-gus"},
                               {"isreg", false},
                               {"avatar", ""},
                               {"chanid", "main"},
                               {"channel", "Lobby"}}},
        {"private",
         QJsonObject{{"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
    });
}

// Serves as both addresses of the AppConfig, and the expected page addresses and the failure
// notice are built from it. Nothing has to listen there, because the launcher records instead of
// opening.
const QString siteUrl = QStringLiteral("http://127.0.0.1:8790");

// A desktop whose answer the test gives.
class DesktopNotifier : public Notifier {
public:
    void show(const QString &, const Notice &, Shown) override {}
    // Counts the question and leaves it open, so a test can look at the page before any answer has
    // come and then give one through answer().
    void checkService() override { ++asked; }
    void answer(Service service) { heard(service); }
    int asked = 0;
};

} // namespace

// The helpers stand outside the slots section because QTest runs the private slots as tests.
// init() and cleanup() are the exception: they run around each test and each data row.
class TestSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedState> _shared;
    // Not reset in cleanup() but replaced by the next init(), so it outlives the page that was
    // given it.
    std::unique_ptr<RecordingLauncher> _launcher;
    std::unique_ptr<Navigator> _navigator;
    SettingsPage *_page = nullptr;

    // Opens the page the way the chat screen does, for whoever is signed in now.
    void openPage() {
        _navigator = std::make_unique<Navigator>(new QWidget);
        _navigator->resize(360, 690);
        _navigator->show();
        // Presses and colour checks need widgets that are laid out and shown, so wait for the
        // window first.
        QVERIFY(QTest::qWaitForWindowExposed(_navigator.get()));
        _page = SettingsPage::push(*_navigator, *_shared, *_launcher);
    }
    // Gives null when the page has no such row; the lookups below use the result unchecked and are
    // for rows known to be there.
    QPushButton *row(const char *name) const { return _page->findChild<QPushButton *>(name); }
    // Searches again on each call, so a test can compare the title before and after a press
    // without holding on to a label.
    QString titleOf(const char *rowName) const {
        return row(rowName)->findChild<QLabel *>("title")->text();
    }
    QColor iconOf(const char *rowName) const {
        return iconColor(row(rowName)->findChild<QLabel *>("icon"));
    }
    // The names of the list's parts that show, top to bottom.
    QStringList listParts() const {
        QStringList parts;
        QLayout *column = _page->findChild<QScrollArea *>()->widget()->layout();
        for (int i = 0; i < column->count(); ++i) {
            // Spacers and nested layouts have no widget and are passed over. isHidden() tells
            // whether the part itself was hidden, so the answer does not depend on the window
            // being on screen yet.
            if (QWidget *part = column->itemAt(i)->widget(); part && !part->isHidden())
                parts << part->objectName();
        }
        return parts;
    }

private Q_SLOTS:
    void init() {
        _shared = std::make_unique<SharedState>(AppConfig(siteUrl, siteUrl));
        signInLocally(_shared->user, QStringLiteral("main"), QStringLiteral("ann"));
        _launcher = std::make_unique<RecordingLauncher>();
    }
    void cleanup() {
        // The page goes with its navigator, before the shared state it was opened on; its pointer
        // is cleared so that nothing reaches a deleted page.
        _navigator.reset();
        _page = nullptr;
        _shared.reset();
    }

    void firstOpeningHasEverySwitchOn() {
        openPage();
        // A title names what a press would do, not the present state: "Disable" stands on a switch
        // that is on.
        QCOMPARE(titleOf("audioRow"), "Disable audio notifications");
        QCOMPARE(titleOf("noticesRow"), "Disable log out login notification");
        QCOMPARE(titleOf("desktopNoticesRow"), "Disable desktop notifications");
        for (const char *name : {"audioRow", "noticesRow", "desktopNoticesRow"}) {
            QVERIFY(row(name)->findChild<ToggleSwitch *>()->isChecked());
            QCOMPARE(iconOf(name), QColor::fromRgba(SettingsPage::activeIconColor));
        }
        // The bar is not inside the page but under the page's parent, so the search starts one
        // level up.
        auto *bar = _page->parentWidget()->findChild<QWidget *>("titleBar");
        auto *title = bar->findChild<QLabel *>("title");
        QCOMPARE(title->text(), "Settings");
        // A label's alignment holds a vertical flag as well, so test the one bit instead of
        // comparing the whole value.
        QVERIFY(title->alignment() & Qt::AlignHCenter);
        QCOMPARE(bar->palette().color(QPalette::Window), QColor::fromRgba(Palette::header));
    }

    // The titles are a translucent black over the page, as the rest of the list's texts; a
    // palette the row's style sheet throws away would draw them in the window's plain text
    // colour instead.
    void titlesAreDrawnInTheirOwnColour() {
        openPage();
        QLabel *title = row("audioRow")->findChild<QLabel *>("title");
        const QImage shot = title->grab().toImage();
        // Smoothed edges of the letters mix with the page and come out lighter, so the darkest
        // pixel is the one nearest to the text's own colour. Starting from white, a title that
        // draws nothing fails below.
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        }
        const QColor page = QColor::fromRgba(Palette::page);
        // Black with alpha a over a channel p leaves p * (255 - a) / 255. For instance, a channel
        // of 250 under an alpha of 222 becomes 250 * 33 / 255 = 32.
        const int expected = qGray(qRgb(page.red() * (255 - qAlpha(Palette::primaryText)) / 255,
                                        page.green() * (255 - qAlpha(Palette::primaryText)) / 255,
                                        page.blue() * (255 - qAlpha(Palette::primaryText)) / 255));
        // A few grey levels of slack allow for rounding in the blending; opaque black text would
        // give 0 and fall outside them when the expected grey is above 3.
        QVERIFY2(std::abs(darkest - expected) <= 3,
                 qPrintable(QStringLiteral("darkest %1, expected %2").arg(darkest).arg(expected)));
    }

    // Each of the three switches is turned both off and on, once by the switch itself and once by
    // the row's title, so both ways of pressing are tried in both directions.
    void switchingRebuildsTheRow_data() {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<bool>("startsOn");
        QTest::addColumn<bool>("tapTheSwitch"); // otherwise the row's title
        QTest::addColumn<QString>("titleBefore");
        QTest::addColumn<QString>("titleAfter");

        QTest::newRow("audio off, by its switch")
            << "audioRow" << true << true << "Disable audio notifications"
            << "Enable audio notifications";
        QTest::newRow("audio on, by its title")
            << "audioRow" << false << false << "Enable audio notifications"
            << "Disable audio notifications";
        QTest::newRow("notices on, by its switch")
            << "noticesRow" << false << true << "Enable log out login notifications"
            << "Disable log out login notification";
        QTest::newRow("notices off, by its title")
            << "noticesRow" << true << false << "Disable log out login notification"
            << "Enable log out login notifications";
        QTest::newRow("desktop notifications off, by its switch")
            << "desktopNoticesRow" << true << true << "Disable desktop notifications"
            << "Enable desktop notifications";
        QTest::newRow("desktop notifications on, by its title")
            << "desktopNoticesRow" << false << false << "Enable desktop notifications"
            << "Disable desktop notifications";
    }
    void switchingRebuildsTheRow() {
        QFETCH(QString, rowName);
        QFETCH(bool, startsOn);
        QFETCH(bool, tapTheSwitch);
        QFETCH(QString, titleBefore);
        QFETCH(QString, titleAfter);
        // Maps each row to its flag in the shared state, so one test body can set the start, read
        // the result and check the other two.
        const QHash<QString, bool *> flags{
            {"audioRow", &_shared->notifications.sound},
            {"noticesRow", &_shared->notifications.text},
            {"desktopNoticesRow", &_shared->notifications.desktop},
        };
        bool &flag = *flags.value(rowName);
        // Set before the page opens, which takes its first titles and icons from the flags. The
        // other flags keep their default, on.
        flag = startsOn;
        openPage();
        const QByteArray name = rowName.toLatin1();
        const auto colorFor = [](bool on) {
            return QColor::fromRgba(on ? SettingsPage::activeIconColor
                                       : SettingsPage::inactiveIconColor);
        };
        QCOMPARE(titleOf(name), titleBefore);
        QCOMPARE(iconOf(name), colorFor(startsOn));

        // The two branches have different pointer types with no common one, so the cast makes both
        // a QWidget.
        QWidget *target = tapTheSwitch
                              ? static_cast<QWidget *>(row(name)->findChild<ToggleSwitch *>())
                              : row(name)->findChild<QLabel *>("title");
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());

        // A press on the switch must count once: if the row handled it as well, the flag would go
        // from true to false and back to true, and this would fail.
        QCOMPARE(flag, !startsOn);
        // The other switches keep their flags.
        for (auto other = flags.cbegin(); other != flags.cend(); ++other) {
            // The others started on, so true here means untouched.
            if (other.key() != rowName)
                QVERIFY(*other.value());
        }
        QCOMPARE(titleOf(name), titleAfter);
        QCOMPARE(iconOf(name), colorFor(!startsOn));
        QCOMPARE(row(name)->findChild<ToggleSwitch *>()->isChecked(), !startsOn);
    }

    // With desktop notifications on and no service to show them, a line under the switch says
    // why none comes, only while that is so; turning the switch on asks the desktop again.
    void aMissingNotificationServiceIsExplained() {
        DesktopNotifier desktop;
        // Opened by hand because openPage() passes no notifier.
        _navigator = std::make_unique<Navigator>(new QWidget);
        _navigator->resize(360, 690);
        _navigator->show();
        _page = SettingsPage::push(*_navigator, *_shared, *_launcher, &desktop);
        // Opening with the switch on asks once. Until the answer comes the line stays hidden, as a
        // service not yet heard from is not reported missing.
        QCOMPARE(desktop.asked, 1);
        auto *line = _page->findChild<QLabel *>("notificationServiceLine");
        const auto shown = [&] { return listParts().contains("notificationServiceLine"); };
        QVERIFY(!shown());
        desktop.answer(Notifier::Service::Missing);
        QVERIFY(shown());
        QCOMPARE(line->text(), "No notification service answers on this desktop.");
        auto *toggle = row("desktopNoticesRow")->findChild<ToggleSwitch *>();
        // The reason is also given to screen readers as the switch's description, and must go away
        // together with the line.
        QCOMPARE(toggle->accessibleDescription(), line->text());
        // Hidden parts are not counted but dividers are, so an index one higher means directly
        // under the row, before its divider.
        QCOMPARE(listParts().indexOf("notificationServiceLine"),
                 listParts().indexOf("desktopNoticesRow") + 1);
        toggle->toggle();
        QVERIFY(!shown());
        QVERIFY(toggle->accessibleDescription().isEmpty());
        toggle->toggle();
        // Two in all: one from the opening and one from turning the switch on again. Turning it
        // off asked nothing.
        QCOMPARE(desktop.asked, 2);
        // The second question is still open here, so the line goes by the last answer, Missing,
        // until a new one arrives.
        QVERIFY(shown());
        desktop.answer(Notifier::Service::Answers);
        QVERIFY(!shown());
    }

    void guestAndMemberLayouts_data() {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("guest") << false
                               << QStringList{"audioRow",    "divider",           "noticesRow",
                                              "divider",     "desktopNoticesRow", "divider",
                                              "writingRows", "divider",           "pickLabel"};
        // A member's list is the guest's with the profile picture row and its divider put in
        // before the writing rows: eleven parts instead of nine.
        QTest::newRow("member") << true << QStringList{"audioRow",          "divider",
                                                       "noticesRow",        "divider",
                                                       "desktopNoticesRow", "divider",
                                                       "profilePictureRow", "divider",
                                                       "writingRows",       "divider",
                                                       "pickLabel"};
    }
    void guestAndMemberLayouts() {
        QFETCH(bool, member);
        QFETCH(QStringList, parts);
        if (!member)
            signInAsGuest(_shared->user);
        openPage();
        QCOMPARE(listParts(), parts);
        auto *pick = _page->findChild<QLabel *>("pickLabel");
        QCOMPARE(pick->text(), "Pick a text color");
        if (member) {
            QCOMPARE(row("profilePictureRow")->findChild<QLabel *>("title")->text(),
                     "Change your profile photograph");
        }

        // The colors, left to right in the table's order, each filled with its color.
        QList<TextColorChoice *> colors = _page->findChildren<TextColorChoice *>();
        // findChildren() follows the object tree, not the screen. Positions are mapped to the
        // window so that they can be compared whatever parent each choice has.
        std::sort(colors.begin(), colors.end(), [](TextColorChoice *a, TextColorChoice *b) {
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        QStringList names;
        for (TextColorChoice *color : colors) {
            names << color->color();
            // The left margin is part of the widget, so its width is margin plus side while its
            // height is the side alone.
            QCOMPARE(color->size(), QSize(TextColorChoice::leftMargin + TextColorChoice::side,
                                          TextColorChoice::side));
            const QImage shot = color->grab().toImage();
            // A point ten pixels in from the circle's left edge at half its height, where the fill
            // shows. The color's name must be in AppConfig's table, as the result is dereferenced
            // unchecked.
            QCOMPARE(shot.pixelColor(TextColorChoice::leftMargin + 10, TextColorChoice::side / 2),
                     QColor::fromRgba(*AppConfig::textColor(color->color())));
            QCOMPARE(color->text(), "C");
        }
        QCOMPARE(names, (QStringList{"black", "pink", "blue", "green", "red"}));
    }

    void bottomBlockShowsTheVersionAsTyped() {
        openPage();
        auto *block = _page->findChild<QWidget *>("appVersion");
        // QRect::bottom() is the last row inside the rectangle: at a height of 600, a block flush
        // with the edge has bottom 599 and fails, so at least one pixel must stay free below it.
        QVERIFY(block->geometry().bottom() < _page->height() - 1);
        QLabel *version = nullptr;
        for (QLabel *line : block->findChildren<QLabel *>()) {
            if (line->text().startsWith("App Version"))
                version = line;
        }
        // Stops here if no line begins with the version text, before the pointer is used.
        QVERIFY(version);
        QCOMPARE(version->text(), "App Version " CHATDESK_VERSION "<beta>");
        // Taken as markup, "<beta>" would vanish and the line would be shorter.
        QVERIFY(version->sizeHint().width() >=
                version->fontMetrics().horizontalAdvance("App Version " CHATDESK_VERSION "<beta>"));
        QCOMPARE(block->findChildren<QLabel *>().size(), 3);
    }

    void profilePictureRowOpensTheMembersPage_data() {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("page");
        QTest::newRow("plain") << "ann" << siteUrl + "/members/ann/profile/change-avatar/";
        // The letter ë is two bytes in UTF-8, C3 and AB, so it becomes %C3%AB.
        QTest::newRow("letters outside ASCII")
            << "Zoëlle" << siteUrl + "/members/Zo%C3%ABlle/profile/change-avatar/";
        // Slash, question mark and hash become %2F, %3F and %23, which keeps the whole nickname
        // one part of the path instead of starting a new part, a query or a fragment.
        QTest::newRow("a nickname that would lead elsewhere")
            << "a/../b?c#d" << siteUrl + "/members/a%2F..%2Fb%3Fc%23d/profile/change-avatar/";
    }
    void profilePictureRowOpensTheMembersPage() {
        QFETCH(QString, nickname);
        QFETCH(QString, page);
        signInLocally(_shared->user, QStringLiteral("main"), nickname);
        openPage();
        row("profilePictureRow")->click();
        // The launcher is asked once, about the site and not about the member's page; the page's
        // own address then goes to launched.
        QCOMPARE(_launcher->asked, QList<QUrl>{QUrl(siteUrl)});
        QCOMPARE(_launcher->launched.size(), 1);
        // By default toString() decodes some of the percent signs for reading, so the comparison
        // asks for the fully encoded form.
        QCOMPARE(_launcher->launched.first().toString(QUrl::FullyEncoded), page);
        QCOMPARE(SnackbarHost::of(_page).currentText(), QString());
    }

    void unopenablePageNamesTheSite_data() {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("siteOpens");
        QTest::newRow("the site cannot be opened") << "ann" << false;
        // Dots are not percent-encoded, so ".." would remain a step up and lead out of the
        // members' folder. The page must refuse it even though the site itself can be opened.
        QTest::newRow("a nickname that is a step up") << ".." << true;
    }
    void unopenablePageNamesTheSite() {
        QFETCH(QString, nickname);
        QFETCH(bool, siteOpens);
        signInLocally(_shared->user, QStringLiteral("main"), nickname);
        _launcher->can = siteOpens;
        openPage();
        SnackbarHost &host = SnackbarHost::of(_page);
        QSignalSpy shown(&host, &SnackbarHost::noticeShown);
        row("profilePictureRow")->click();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), "Couldn't open " + siteUrl);
        // Taken near the corner, away from the text, to read the notice's background. This QColor
        // constructor ignores the alpha byte, so the expected color is opaque.
        QCOMPARE(host.grab().toImage().pixelColor(1, 1), QColor(0xFFE8F5E9));
        QVERIFY(_launcher->launched.isEmpty());
    }

    void colorPressesReachTheServer() {
        DevServer server;
        QVERIFY(server.start());
        InitOptions options;
        options.url = server.url().toString();
        options.authToken = server.issueToken(QStringLiteral("ann"));
        _shared->session.init(options);
        // A press is sent over the session, so wait until the server knows ann before the first
        // one.
        QVERIFY(server.waitConnected(QStringLiteral("ann")));
        openPage();
        QList<TextColorChoice *> colors = _page->findChildren<TextColorChoice *>();
        const auto press = [&](const QString &name) {
            for (TextColorChoice *color : colors) {
                if (color->color() == name)
                    QTest::mouseClick(color, Qt::LeftButton, {}, color->rect().center());
            }
        };
        // Pressed twice on purpose: choosing the same color again must send a second event, which
        // is why the list below has pink two times.
        press(QStringLiteral("pink"));
        press(QStringLiteral("pink"));
        press(QStringLiteral("black"));
        // A press beside the circle is no press: the next event to arrive is the red one.
        TextColorChoice *black = colors.first();
        // The list is in object tree order here, not sorted, so make sure the first one is black.
        QCOMPARE(black->color(), "black");
        QTest::mouseClick(black, Qt::LeftButton, {}, QPoint(1, 1));
        press(QStringLiteral("red"));
        // Four events are due: pink, pink, black, red. Had the press beside the circle counted, a
        // second black would stand fourth in place of red.
        const QJsonArray received =
            server.waitReceived(QStringLiteral("ann"), QStringLiteral("font_color"), 4);
        QStringList payloads;
        // Compact JSON has no spaces or line breaks, so each payload can be compared as plain
        // text.
        for (const QJsonValue &payload : received)
            payloads << QString::fromUtf8(
                QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact));
        QCOMPARE(payloads, (QStringList{R"({"color":"pink"})", R"({"color":"pink"})",
                                        R"({"color":"black"})", R"({"color":"red"})"}));
        // The server is local and ends with this function, while the session lives until
        // cleanup(), so the session is closed first.
        _shared->session.disconnect();
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
