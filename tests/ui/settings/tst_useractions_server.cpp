/*
 * Runs the user actions against a DevServer, from a click in the user list to the request the
 * server receives. ann signs in through the session in ActionsContext; choosing a user leads to
 * openUserActions(), which puts the dialog over the chat page, and clicking a row sends an event
 * that the test reads back with waitReceived(). The server starts once and serves all the tests,
 * while init() builds a new context, navigator and list for each and clears what the server has
 * recorded.
 */
#include "session/SessionContext.h"
#include "session/SharedState.h"
#include "support/ActionRows.h"
#include "support/DevServer.h"
#include "support/TestConfig.h"
#include "ui/chat/UserList.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/UserActionList.h"
#include "ui/settings/UserActionsDialog.h"
#include "ui/widgets/Navigator.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace chatdesk;

namespace {

// The chat screen's part in this: the session hands it the chosen user and it opens the actions.
class ActionsContext : public SessionContext {
public:
    ActionsContext(const AppConfig &config, QWidget *screen, ImageCache &images)
        : state(config), _screen(screen), _images(images) {}

    // Public because the tests read the pool and drive the session directly.
    SharedState state;

    SharedState &shared() override { return state; }
    void openUserActions(const QJsonObject &chosenUser) override {
        UserActionsDialog::open(_screen, state, _images, chosenUser);
    }
    void showNotice(const QString &) override {}

private:
    // Neither the screen nor the cache is owned here; both must be alive whenever
    // openUserActions() is called.
    QWidget *_screen;
    ImageCache &_images;
};

// Goes by object name to leave out the labels that hold icons. The order is that of the object
// tree, which the test below expects to match the order on screen.
QStringList labels(const UserActionsDialog *dialog) {
    QStringList labels;
    for (QLabel *label : dialog->options()->findChildren<QLabel *>()) {
        if (label->objectName() == "label" || label->objectName() == "address")
            labels << label->text();
    }
    return labels;
}

} // namespace

class TestUserActionsServer : public QObject {
    Q_OBJECT

    DevServer _server;
    // Built in initTestCase(), since the server's address is known only once it has started.
    std::unique_ptr<AppConfig> _config;
    QTemporaryDir _disk;
    std::unique_ptr<ImageCache> _images;
    std::unique_ptr<Navigator> _navigator;
    UserList *_list = nullptr;
    std::unique_ptr<ActionsContext> _ctx;
    // Another user on the site, to be chosen.
    std::unique_ptr<ChatSession> _member;

    MessagePool &pool() { return _ctx->state.pool; }
    // Null when no dialog is open, so the tests also use it as the condition to wait on, for
    // opening and closing alike.
    UserActionsDialog *dialog() const {
        return _navigator->window()->findChild<UserActionsDialog *>();
    }

    // Signs ann in with the given rights and waits for the greeting.
    bool signIn(const QJsonObject &rights) {
        InitOptions options;
        options.url = _server.url().toString();
        options.authToken = _server.issueToken("ann", rights);
        _ctx->state.session.init(options);
        _ctx->state.session.events(*_ctx);
        // False if ten seconds pass without it, so callers wrap signIn() in QVERIFY to stop the
        // test there.
        return QTest::qWaitFor([&] { return pool().online(); }, 10000);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_server.start());
        _config = std::make_unique<AppConfig>(configAt(_server.url()));
    }
    void init() {
        _images = std::make_unique<ImageCache>(_disk.path());
        auto *chat = new QWidget;
        _navigator = std::make_unique<Navigator>(chat);
        _ctx = std::make_unique<ActionsContext>(*_config, chat, *_images);
        _list = new UserList(_ctx->state, *_images, chat);
        // The chat widget has no layout, so the list needs its size set by hand before a row can
        // be clicked.
        _list->resize(300, 600);
        _navigator->resize(360, 690);
        _navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(_navigator.get()));
        // The tests expect exactly one matching event, so those of an earlier test must not count.
        _server.control({{"cmd", "clear-received"}});
    }
    void cleanup() {
        if (_member)
            _member->disconnect();
        _member.reset();
        _ctx->state.session.disconnect();
        // Waits for the server to see ann leave, so the next sign-in under the same name does not
        // overlap with this connection.
        _server.waitConnected("ann", false);
        // The widgets use the state in _ctx and the cache, so they have to go before both.
        _navigator.reset();
        _ctx.reset();
        _images.reset();
    }

    void choosingAUserInTheListOpensTheActions() {
        QVERIFY(signIn({{"isAdmin", true}, {"isstaff", true}}));
        // A second session, with no context attached, just puts another user on the site. It is a
        // field so that cleanup() can disconnect it even if the test stops early.
        _member = std::make_unique<ChatSession>(*_config);
        InitOptions options;
        options.url = _server.url().toString();
        options.authToken = _server.issueToken("member");
        _member->init(options);
        // Looked up again on each call, because the list can change while the test waits. The
        // result is -1 until the server has announced the user.
        const auto memberRow = [&] {
            const QList<PresentUser> &users = pool().users();
            for (int i = 0; i < users.size(); ++i) {
                if (users[i].uid() == "m-member")
                    return i;
            }
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(memberRow() >= 0, 10000);

        // The index in the pool's list serves as the row number in the widget, so the two must
        // keep the same order.
        const QRect row = _list->rowRect(memberRow());
        QTest::mouseClick(_list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY_WITH_TIMEOUT(dialog(), 10000);
        UserActionsDialog *actions = dialog();
        QVERIFY(actions->isVisible());
        const QStringList rows = labels(actions);
        QCOMPARE(rows.size(), 6);
        // Looks for the address inside the text, as a loopback address may also be written in its
        // IPv6-mapped form, ::ffff:127.0.0.1.
        QVERIFY2(rows.first().contains("127.0.0.1"), qPrintable(rows.first()));
        QCOMPARE(rows.mid(1), (QStringList{"Ban member", "Kick member", "Private member",
                                           "Ignore member", "@member's Profile "}));

        // The chat goes on while the dialog is open.
        QVERIFY(_server
                    .control({{"cmd", "emit"},
                              {"to", "ann"},
                              {"event", "onPrivateRoom"},
                              {"payload", QJsonObject{{"channel", "side"}, {"chanid", "side-1"}}}})
                    .value("ok")
                    .toBool());
        QTRY_VERIFY(pool().hasRoom("side-1"));
        // The same pointer as before: the event neither closed the dialog nor replaced it.
        QVERIFY(dialog() == actions && actions->isVisible());

        // A private room with the chosen user, asked for from the dialog, comes back as a room.
        const int rooms = pool().roomCount();
        // The count above was taken after "side-1" had arrived, so the one room expected on top of
        // it is the one asked for here.
        option(actions, "Private member")->click();
        QTRY_VERIFY(!dialog());
        const QJsonArray asked = _server.waitReceived("ann", "pvroomrequest");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().toObject(),
                 (QJsonObject{{"uid", "m-member"}, {"chanid", _ctx->state.user.defaultRoomId()}}));
        QTRY_COMPARE_WITH_TIMEOUT(pool().roomCount(), rooms + 1, 10000);
        // The new room goes last and bears the chosen user's name.
        QCOMPARE(pool().tabs().last().roomName(), "member");
    }

    void requestsGoToTheDefaultRoom_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("event");
        QTest::newRow("ban") << "Ban nobody"
                             << "ban";
        QTest::newRow("kick") << "Kick nobody"
                              << "kick";
        QTest::newRow("private room") << "Private nobody"
                                      << "pvroomrequest";
    }
    void requestsGoToTheDefaultRoom() {
        QFETCH(QString, label);
        QFETCH(QString, event);
        QVERIFY(signIn({{"isAdmin", true}, {"isstaff", true}}));
        const QString home = _ctx->state.user.defaultRoomId();
        QCOMPARE(home, "main");
        // Moves ann away from her default room. With both ids the same, a request sent for the
        // current room would pass unnoticed; here it would carry "pv-elsewhere" instead of "main".
        pool().createRoom("elsewhere", "pv-elsewhere");
        pool().focusRoom("pv-elsewhere");
        QCOMPARE(_ctx->state.user.currentRoomId(), "pv-elsewhere");

        // Opened directly, since nobody by this id is connected and the list has no row to click.
        // The test looks only at what ann sends.
        UserActionsDialog *actions = UserActionsDialog::open(
            _navigator->current(), _ctx->state, *_images,
            {{"uid", "u-nobody"}, {"nickname", "nobody"}, {"fullavatar", ""}, {"isreg", false}});
        option(actions, label)->click();
        const QJsonArray sent = _server.waitReceived("ann", event);
        QCOMPARE(sent.size(), 1);
        // Compares the whole object, so an extra key fails the test as much as a wrong room.
        QCOMPARE(sent.first().toObject(), (QJsonObject{{"uid", "u-nobody"}, {"chanid", home}}));
    }
};

QTEST_MAIN(TestUserActionsServer)
#include "tst_useractions_server.moc"
