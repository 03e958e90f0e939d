/*
 * Drives a real LoginScreen by clicks and key presses against a local server with canned replies,
 * and checks what was sent, shown, opened and painted. Qt Test runs init and cleanup around each
 * test row, so the launcher and the screen are new every time, while the server and the
 * configuration last for the whole run. A test sets its reply before it submits, then waits for
 * the server's signal or for a notice that init's connection has stored in _notices. Widgets are
 * found by object name and type, so renaming one in the screen breaks the tests that look for it.
 */
#include "net/LoginRequest.h"
#include "platform/UrlLauncher.h"
#include "support/CannedHttpServer.h"
#include "support/RecordingLauncher.h"
#include "support/StdoutCapture.h"
#include "support/TestConfig.h"
#include "ui/login/LoginScreen.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/StyledLine.h"

#include "core/Version.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace chatdesk;

namespace {

// A snackbar message as the user saw it: the background is a pixel taken from the painted widget,
// not a colour the code asked for.
struct Notice {
    QString text;
    QColor background;
};

// Green stands behind a successful sign-in and behind a link that could not be opened; red stands
// behind refusals and unreadable replies.
const QColor paleGreen(0xFFE8F5E9);
const QColor paleRed(0xFFFFCDD2);

// Clicks the link in a line of text where the mouse pointer turns into a hand over it.
bool clickLink(QWidget *line) {
    // Probes a grid of points 3 pixels apart, row by row from (1, 1), and clicks the first that
    // shows the hand. The move has to come before the cursor is read, because the line sets its
    // cursor while it handles the move. A link under 3 pixels in either direction could slip
    // through the grid.
    for (int y = 1; y < line->height(); y += 3) {
        for (int x = 1; x < line->width(); x += 3) {
            QTest::mouseMove(line, QPoint(x, y));
            if (line->cursor().shape() == Qt::PointingHandCursor) {
                QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, y));
                return true;
            }
        }
    }
    // No hand was found and no click was sent, so the caller has to check the result.
    return false;
}

} // namespace

class TestLoginScreen : public QObject {
    Q_OBJECT
private slots:
    // The reply set here is a refusal, so a test that sets none of its own cannot sign in by
    // accident. The launcher is made before the screen, which is built on it. The window has to be
    // exposed before the tests ask about visibility, focus or painted pixels.
    void init() {
        _site.setResponse(
            CannedHttpServer::reply(200, "application/json", R"({"success":false,"error":"no"})"));
        _launcher = std::make_unique<RecordingLauncher>();
        _login = std::make_unique<LoginScreen>(_config, *_launcher);
        _login->resize(360, 690);
        _login->show();
        QVERIFY(QTest::qWaitForWindowExposed(_login.get()));
        _notices.clear();
        SnackbarHost &host = SnackbarHost::of(_login.get());
        // The colour is read while the signal is being handled, when the notice is up, at a point
        // near the corner and away from the words. The screen is the connection's context, so the
        // connection ends with that screen and adds nothing to a later test's list.
        connect(&host, &SnackbarHost::noticeShown, _login.get(),
                [this, &host](const QString &text) {
                    _notices << Notice{text, host.grab().toImage().pixelColor(2, 2)};
                });
    }
    // The screen goes first because it was built on the launcher.
    void cleanup() {
        _login.reset();
        _launcher.reset();
    }

    // The length is counted on the text as typed, 4 to 12 UTF-16 units inclusive, and the blanks
    // are cut off afterwards. A null "sent" means that no request may go out, which is why those
    // rows use QString() and not "".
    void theNicknameRule_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Null when nothing may be sent.
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << ""
                               << "Username is required" << QString();
        QTest::newRow("3 characters")
            << "Ann"
            << "You need to have at least 4 character as your nickname" << QString();
        QTest::newRow("4 characters") << "Anne"
                                      << ""
                                      << "Anne";
        QTest::newRow("12 characters") << "Annabelle123"
                                       << ""
                                       << "Annabelle123";
        QTest::newRow("13 characters") << "Annabelle1234"
                                       << "Long nickname, chose shorter one" << QString();
        // Two blanks, three letters and one blank make 6 units, which is long enough, although the
        // "Ann" that is sent would be refused if typed alone.
        QTest::newRow("blanks count, then go") << "  Ann "
                                               << ""
                                               << "Ann";
        // Four units pass the length rule, but trimming leaves nothing to send: neither a message
        // nor a request follows.
        QTest::newRow("4 blanks: a silent stop") << "    "
                                                 << "" << QString();
        // 1 + 11 + 1 = 13 units, one too many, although the trimmed name has 11.
        QTest::newRow("13 with the blanks") << " Annabelle12 "
                                            << "Long nickname, chose shorter one" << QString();
        // An emoji outside the basic plane takes a surrogate pair in a QString, so two of them
        // count 2 x 2 = 4 and just reach the minimum.
        QTest::newRow("UTF-16 units: two emoji are four") << "😀😀"
                                                          << ""
                                                          << "😀😀";
    }
    void theNicknameRule() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        // A password is filled in so that the nickname alone decides whether the form goes out.
        edit("password")->setText("secret");
        edit("username")->setText(typed);
        QSignalSpy served(&_site, &CannedHttpServer::requestReceived);
        button("submit")->click();

        QCOMPARE(label("usernameMessage")->isVisible(), !message.isEmpty());
        QCOMPARE(label("usernameMessage")->text(), message);
        QVERIFY(!label("passwordMessage")->isVisible());
        // Nothing sent is judged by the screen having no LoginRequest below it right after the
        // click, which spares a wait for a signal that should not come.
        if (sent.isNull()) {
            QVERIFY(_login->findChildren<LoginRequest *>().isEmpty());
        } else {
            QVERIFY(served.wait());
            // The nickname is compared in its encoded form: the two emoji arrive as %F0%9F%98%80
            // twice. The password directly after it shows that the name ends where it should, with
            // no blank left over.
            QVERIFY2(_site.requestBody.contains("&username=" + QUrl::toPercentEncoding(sent) +
                                                "&password=secret"),
                     _site.requestBody.constData());
        }
    }

    // "submit" and "submit key" are handled by name in the test; the other values are object names
    // of line edits, passed straight to edit(). A new row therefore has to be one or the other.
    void theFormGoesOutTrimmedHoweverItIsSubmitted_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Submit") << "submit";
        QTest::newRow("Enter on Submit, reached with the keyboard") << "submit key";
        QTest::newRow("Enter in the nickname") << "username";
        QTest::newRow("Enter in the password") << "password";
    }
    void theFormGoesOutTrimmedHoweverItIsSubmitted() {
        QFETCH(QString, how);
        // The text is typed key by key, as a user would, with blanks at both ends and one in the
        // middle of each field.
        QTest::keyClicks(edit("username"), " Ann Lee ");
        QTest::keyClicks(edit("password"), "  p@ss word ");
        QSignalSpy served(&_site, &CannedHttpServer::requestReceived);
        if (how == "submit") {
            button("submit")->click();
        } else if (how == "submit key") {
            button("submit")->setFocus();
            QTest::keyClick(button("submit"), Qt::Key_Return);
        } else {
            QTest::keyClick(edit(how), Qt::Key_Return);
        }
        QVERIFY(served.wait());
        // The whole body is compared, so the order of the fields counts too. The outer blanks are
        // gone; the inner ones stay and are form-encoded as "+", and "@" becomes %40.
        QCOMPARE(_site.requestLine, "POST /wp-json/app/v1/authorization HTTP/1.1");
        QCOMPARE(_site.requestBody, "lang=en&formisset=true&pass-required=true&username=Ann+Lee"
                                    "&password=p%40ss+word");
        // One submission gives one request: Enter must not both press the button and submit the
        // form by a second path.
        QCOMPARE(served.size(), 1);
    }

    // Walks one screen through member, guest, member, guest and member again, so each step depends
    // on the state that the one before it left.
    void memberAndGuestModes() {
        QLineEdit *password = edit("password");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(child<StyledLine>("modeSentence")->text(), "Don't have account login as guest?");
        QVERIFY(password->isVisible());

        // The nickname is valid, so the empty password alone stops the form in member mode.
        edit("username")->setText("Anne");
        button("submit")->click();
        QCOMPARE(label("passwordMessage")->text(), "Password is required");
        QVERIFY(label("passwordMessage")->isVisible());
        QVERIFY(_login->findChildren<LoginRequest *>().isEmpty());

        // Ticking guest hides the field and its message but leaves the text in place, so that
        // unticking brings "kept" back.
        password->setText("kept");
        checkBox("guest")->click();
        QVERIFY(!password->isVisible());
        QVERIFY(!label("passwordMessage")->isVisible());
        QCOMPARE(child<StyledLine>("modeSentence")->text(), "Member? unselect to enter password");

        checkBox("guest")->click();
        QVERIFY(password->isVisible());
        QCOMPARE(password->text(), "kept");
        QCOMPARE(child<StyledLine>("modeSentence")->text(), "Don't have account login as guest?");

        // A guest needs no password; whatever the hidden field holds goes along.
        checkBox("guest")->click();
        // One spy serves the three sends below, since each wait() looks for a new signal and not
        // for those already counted.
        QSignalSpy served(&_site, &CannedHttpServer::requestReceived);
        button("submit")->click();
        QVERIFY(!label("passwordMessage")->isVisible());
        QVERIFY(served.wait());
        QVERIFY(_site.requestBody.endsWith("&username=Anne&password=kept"));

        // With the field emptied, the guest's form still carries the password key, with nothing
        // after it.
        password->clear();
        button("submit")->click();
        QVERIFY(served.wait());
        QVERIFY(_site.requestBody.endsWith("&username=Anne&password="));

        // Blanks are a password to the rule, and nothing once trimmed.
        checkBox("guest")->click();
        password->setText("   ");
        button("submit")->click();
        QVERIFY(!label("passwordMessage")->isVisible());
        QVERIFY(served.wait());
        QVERIFY(_site.requestBody.endsWith("&username=Anne&password="));
    }

    // A screen reader hears the password field as a password text named "Password", whose value
    // is the mask; the characters typed are in none of its texts. It has no text interface: Qt's
    // line edit puts every character typed, deleted or replaced into text events, and the
    // accessibility bus passes those on only for an object that has one.
    void thePasswordNeverReachesTheAccessibilityBus() {
        QLineEdit *password = edit("password");
        const QString secret = QStringLiteral("7q&!=\u00DC9");
        QTest::keyClicks(password, secret);
        // Deleting and retyping the last character takes the field through a removal as well as
        // insertions, and ends at the same secret.
        QTest::keyClick(password, Qt::Key_Backspace);
        QTest::keyClicks(password, secret.right(1));
        QCOMPARE(password->text(), secret);

        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(password);
        QVERIFY(field);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QVERIFY(field->state().passwordEdit);
        QVERIFY(field->state().editable);
        QCOMPARE(field->text(QAccessible::Name), "Password");
        // The mask has one character for each one typed, here seven, so the value does tell the
        // length.
        QCOMPARE(field->text(QAccessible::Value).size(), secret.size());
        // Every character is looked for on its own, so that even a single one showing through in
        // one of these texts fails the test. The failure message gives the number of the text
        // kind.
        for (const QAccessible::Text kind :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
              QAccessible::Accelerator, QAccessible::UserText}) {
            const QString text = field->text(kind);
            for (const QChar c : secret)
                QVERIFY2(!text.contains(c), qPrintable(QString::number(kind)));
        }
        QVERIFY(!field->textInterface());
        QVERIFY(!field->editableTextInterface());
        QVERIFY(!field->valueInterface());
        // The name field next to it is read as usual.
        QAccessibleInterface *username = QAccessible::queryAccessibleInterface(edit("username"));
        QVERIFY(username->textInterface());
        QVERIFY(!username->state().passwordEdit);
    }

    // The JSON body decides, not the HTTP status: a 500 reply with success and a token signs the
    // user in. A null token marks the rows where signedIn must not be emitted.
    void theReplyDecides_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("token");
        const auto json = [](const QByteArray &body) {
            return CannedHttpServer::reply(200, "application/json; charset=utf-8", body);
        };
        QTest::newRow("success") << json(R"({"success":true,"token":"t0k"})")
                                 << "Success, loading... the chat!" << paleGreen << "t0k";
        QTest::newRow("success with status 500")
            << CannedHttpServer::reply(500, "application/json", R"({"success":true,"token":"x"})")
            << "Success, loading... the chat!" << paleGreen << "x";
        QTest::newRow("refused with a reason")
            << json(R"({"success":false,"error":"Wrong nickname or password"})")
            << "Wrong nickname or password" << paleRed << QString();
        // With no "error" in the reply, the notice shows the word "null".
        QTest::newRow("refused without a reason")
            << json(R"({"success":false})") << "null" << paleRed << QString();
        // A reason that is not a string is shown as its text, so the number 42 becomes "42".
        QTest::newRow("refused with a number")
            << json(R"({"success":false,"error":42})") << "42" << paleRed << QString();
        QTest::newRow("markup in the reason is text")
            << json(R"({"success":false,"error":"<b>banned</b>"})") << "<b>banned</b>" << paleRed
            << QString();
        // JSON is UTF-8 unless the reply names another character set.
        QTest::newRow("JSON without a charset: UTF-8")
            << CannedHttpServer::reply(200, "application/json",
                                       R"({"success":false,"error":"Zoë"})")
            << "Zoë" << paleRed << QString();
    }
    void theReplyDecides() {
        QFETCH(QByteArray, response);
        QFETCH(QString, notice);
        QFETCH(QColor, background);
        QFETCH(QString, token);
        _site.setResponse(response);
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        submitAsMember();

        // The notice is the sign that the reply has been dealt with. The signedIn checks below
        // have no wait of their own, so the token must have been handed over by the time the
        // notice is seen.
        QTRY_COMPARE(_notices.size(), 1);
        QCOMPARE(_notices.first().text, notice);
        QCOMPARE(_notices.first().background, background);
        if (token.isNull()) {
            QCOMPARE(signedIn.size(), 0);
        } else {
            QCOMPARE(signedIn.size(), 1);
            QCOMPARE(signedIn.first().first().toString(), token);
        }
        // Nothing on the screen changes: the user may submit again.
        QCOMPARE(edit("username")->text(), "member");
        QCOMPARE(edit("password")->text(), "memberpass");
        QVERIFY(_login->isVisible());
    }

    // These replies fit neither success nor refusal: "success" has to be a JSON boolean, and a
    // success has to bring a token. Each row names one word that the shown reason must contain,
    // which leaves the rest of the wording free.
    void anUnreadableReplyShowsItsReason_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("reasonMentions");
        QTest::newRow("no success")
            << CannedHttpServer::reply(200, "application/json", "{}") << "success";
        QTest::newRow("success that is not a boolean")
            << CannedHttpServer::reply(200, "application/json", R"({"success":"true"})")
            << "success";
        QTest::newRow("success without a token")
            << CannedHttpServer::reply(200, "application/json", R"({"success":true})") << "token";
        QTest::newRow("an HTML page")
            << CannedHttpServer::reply(502, "text/html", "<html>Bad gateway</html>") << "JSON";
    }
    void anUnreadableReplyShowsItsReason() {
        QFETCH(QByteArray, response);
        QFETCH(QString, reasonMentions);
        _site.setResponse(response);
        QSignalSpy signedIn(_login.get(), &LoginScreen::signedIn);
        submitAsMember();

        QTRY_COMPARE(_notices.size(), 1);
        QVERIFY2(_notices.first().text.contains(reasonMentions), qPrintable(_notices.first().text));
        QCOMPARE(_notices.first().background, paleRed);
        QCOMPARE(signedIn.size(), 0);
    }

    // "link" is the control's object name. "printed" marks the address that is also written to
    // standard output, here the registration page's.
    void linksOpenInTheBrowser_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("printed");
        QTest::newRow("logo") << "logo" << _config.siteUrl() << false;
        QTest::newRow("member") << "member" << _config.registrationUrl() << true;
        QTest::newRow("terms") << "terms" << _config.termsUrl() << false;
    }
    void linksOpenInTheBrowser() {
        QFETCH(QString, link);
        QFETCH(QString, url);
        QFETCH(bool, printed);
        QWidget *control = _login->findChild<QWidget *>(link);
        QVERIFY(control);
        // The logo is a button and can be clicked directly. The other two are lines of text in
        // which the link has to be found first.
        const auto click = [control] {
            if (auto *logo = qobject_cast<QToolButton *>(control))
                logo->click();
            else
                QVERIFY(clickLink(control));
        };
        const QString line = printed ? url + "\n" : QString();

        QString written;
        QString printedBeforeLaunch;
        {
            StdoutCapture capture;
            // Reads the output at the moment of the launch, which shows that the address was
            // printed before the browser was started and not after.
            _launcher->onLaunch = [&] { printedBeforeLaunch = capture.text(); };
            click();
            written = capture.text();
            // The callback refers to the capture, which ends with this block, so it is taken away
            // before the second click.
            _launcher->onLaunch = nullptr;
        }
        QCOMPARE(written, line);
        QCOMPARE(printedBeforeLaunch, line);
        // The launcher was asked once whether it can open the address and was then told to open
        // it, both with the same URL.
        QCOMPARE(_launcher->asked, QList<QUrl>{QUrl(url)});
        QCOMPARE(_launcher->launched, QList<QUrl>{QUrl(url)});
        QVERIFY(_notices.isEmpty());

        // Second round, with a launcher that says it cannot: it is asked again, so asked grows to
        // 2 while launched stays at 1. The address is printed as before, and a notice names it.
        _launcher->can = false;
        {
            StdoutCapture capture;
            click();
            written = capture.text();
        }
        QCOMPARE(written, line);
        QCOMPARE(_launcher->asked.size(), 2);
        QCOMPARE(_launcher->launched.size(), 1);
        QTRY_COMPARE(_notices.size(), 1);
        QCOMPARE(_notices.first().text, "Couldn't open " + url);
        QCOMPARE(_notices.first().background, paleGreen);
    }

    void theLogoIsAThirdOfTheWindowAndTheColumnEndsInView() {
        // The logo follows the window's height: 690 / 3 = 230, then 900 / 3 = 300 and 450 / 3 =
        // 150 below.
        QCOMPARE(_login->findChild<QToolButton *>("logo")->height(), 690 / 3);
        QCOMPARE(label("version")->text(), "App Version " CHATDESK_VERSION "<beta>");
        // As plain text the "<beta>" stays readable; rich text would take it for a tag.
        QCOMPARE(label("version")->textFormat(), Qt::PlainText);

        _login->resize(360, 900);
        QTRY_COMPARE(_login->findChild<QToolButton *>("logo")->height(), 300);

        // Too short for the column: the terms line stays in view, the logo's top goes first.
        _login->resize(360, 450);
        QWidget *logo = _login->findChild<QWidget *>("logo");
        QTRY_COMPARE(logo->height(), 150);
        QScrollBar *scroll = _login->findChild<QScrollArea *>()->verticalScrollBar();
        QWidget *terms = _login->findChild<QWidget *>("terms");
        // The layout settles on a later turn of the event loop.
        QTRY_VERIFY(!logo->visibleRegion().isEmpty() &&
                    logo->visibleRegion().boundingRect().top() > 0);
        // The logo's last row is visible while its first is not, so it is cut at the top and the
        // column is scrolled to its end.
        QCOMPARE(logo->visibleRegion().boundingRect().bottom(), logo->rect().bottom());
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());
        QCOMPARE(terms->visibleRegion().boundingRect(), terms->rect());

        // Messages growing the column keep its end in view.
        QWidget *column = _login->findChild<QScrollArea *>()->widget();
        // An empty form brings up messages, which make the column higher. The scroll bar then has
        // to follow its new maximum, or the terms line would slide out of view.
        const int before = column->height();
        edit("username")->clear();
        button("submit")->click();
        QTRY_VERIFY(column->height() > before);
        QTRY_COMPARE(scroll->value(), scroll->maximum());
        QCOMPARE(terms->visibleRegion().boundingRect(), terms->rect());

        // A wide window keeps the fields to a readable width, in the middle.
        _login->resize(1400, 900);
        QLineEdit *nickname = edit("username");
        // The field lies deeper in the screen, so its position is mapped to the screen before the
        // two centres are compared. One pixel of difference is allowed for rounding.
        const auto fieldOnScreen = [&] {
            return QRect(nickname->mapTo(_login.get(), QPoint(0, 0)), nickname->size());
        };
        // The scroll bar of the short window goes away on a later turn of the event loop.
        QTRY_VERIFY(qAbs(fieldOnScreen().center().x() - _login->width() / 2) <= 1);
        // A range and not an exact width; a field stretched to the window would come close to
        // 1400.
        QVERIFY(fieldOnScreen().width() > 300);
        QVERIFY(fieldOnScreen().width() < 700);
    }

    // The screen draws its own fields and button: no style sheet, whose machinery would cost the
    // first window its start-up time.
    void theFieldsAndTheButtonAreDrawnWithoutStyleSheets() {
        for (const QWidget *widget : _login->findChildren<QWidget *>())
            QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));

        QLineEdit *field = edit("username");
        const QImage drawnField = field->grab().toImage();
        const QColor page = field->palette().color(QPalette::Window);
        // Page colour in the corners and black at the middle of the edges mean a rounded outline.
        // Three pixels in from the right the fill has begun, so the line is at most two pixels
        // thick there.
        QCOMPARE(drawnField.pixelColor(0, 0), page);
        QCOMPARE(drawnField.pixelColor(field->width() - 1, field->height() - 1), page);
        QCOMPARE(drawnField.pixelColor(field->width() / 2, 0), QColor(Qt::black));
        QCOMPARE(drawnField.pixelColor(0, field->height() / 2), QColor(Qt::black));
        QCOMPARE(drawnField.pixelColor(field->width() - 3, field->height() / 2),
                 field->palette().color(QPalette::Base));
        // The text stands inside the outline's wide margin.
        QCOMPARE(field->height(), field->fontMetrics().height() + 2 + 2 * 13);

        QPushButton *submit = button("submit");
        // A point inside the button's margin, so the word does not cover it. The colour is read
        // straight after the press and the release, so the change has to be immediate and not
        // faded in.
        const QPoint corner(3, 3);
        QCOMPARE(submit->grab().toImage().pixelColor(corner), QColor(0xFFE0E0E0));
        QTest::mousePress(submit, Qt::LeftButton);
        QCOMPARE(submit->grab().toImage().pixelColor(corner), QColor(0xFFBDBDBD));
        QTest::mouseRelease(submit, Qt::LeftButton);
        QCOMPARE(submit->grab().toImage().pixelColor(corner), QColor(0xFFE0E0E0));
        // 25 pixels of button around the word on every side.
        const QSize word = submit->fontMetrics().size(Qt::TextShowMnemonic, submit->text());
        QCOMPARE(submit->size() - word, QSize(50, 50));
    }

    // The program gives the application its emoji font once the screen is made, before it shows:
    // every text of the screen takes it, at the size the screen chose.
    void aFontGivenAfterTheScreenIsMadeReachesEveryText() {
        // The font belongs to the whole application, so it has to be put back before anything can
        // end the test.
        const QFont before = QApplication::font();
        // The screen from init has already been shown, and this case needs one that is made but
        // not yet shown when the font changes.
        LoginScreen fresh(_config, *_launcher);
        const QList<QWidget *> widgets = fresh.findChildren<QWidget *>();
        QList<int> pixelSizes;
        for (const QWidget *widget : widgets)
            pixelSizes << widget->font().pixelSize();
        QApplication::setFont(EmojiText::withColorEmoji(before));
        fresh.resize(360, 690);
        fresh.show();
        // Results are kept in variables until the old font is back: a failing QVERIFY returns at
        // once and would leave the new font to the tests that follow.
        const bool exposed = QTest::qWaitForWindowExposed(&fresh);
        QStringList missed;
        for (qsizetype i = 0; i < widgets.size(); ++i) {
            const QFont font = widgets[i]->font();
            // A widget that set just a size takes its families from the application. One that set
            // a family of its own would keep it, and is listed here by class and name, as is one
            // whose pixel size changed.
            if (!font.families().contains(QLatin1String(EmojiText::colorFamily)) ||
                font.pixelSize() != pixelSizes[i])
                missed << QString::fromLatin1(widgets[i]->metaObject()->className()) +
                              QLatin1Char(' ') + widgets[i]->objectName();
        }
        QApplication::setFont(before);
        QVERIFY(exposed);
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1String(", "))));
    }

private:
    // The screen's widget of that type and name; every test relies on it being there.
    template <typename Widget> Widget *child(const QString &name) {
        auto *found = _login->findChild<Widget *>(name);
        Q_ASSERT(found);
        return found;
    }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(name); }
    QLabel *label(const QString &name) { return child<QLabel>(name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(name); }
    QCheckBox *checkBox(const QString &name) { return child<QCheckBox>(name); }
    // Both values pass the form's rules ("member" has 6 characters), so this leads to a request.
    void submitAsMember() {
        edit("username")->setText("member");
        edit("password")->setText("memberpass");
        button("submit")->click();
    }

    // Declared before _config, whose initializer asks it for its port; members are initialized in
    // the order of declaration.
    CannedHttpServer _site;
    const AppConfig _config =
        siteConfig(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_site.serverPort())));
    std::unique_ptr<RecordingLauncher> _launcher;
    std::unique_ptr<LoginScreen> _login;
    // The notices of the current screen in the order they appeared, filled by the connection made
    // in init.
    QList<Notice> _notices;
};

QTEST_MAIN(TestLoginScreen)
#include "tst_loginscreen.moc"
