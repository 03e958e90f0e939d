/*
 * Checks the dialog of actions one user can take on another: which rows appear for which rights,
 * what a click changes, how the dialog closes and how it shares the window with the pages of a
 * Navigator. Qt Test runs init() and cleanup() around each test and each data row, so they all
 * start with ann signed in without rights and the chat page in a new window. A test that needs
 * other rights calls signIn() before open(), then reads the dialog back through parts() or
 * labels(), or clicks a row found with option().
 */
#include "core/SignedInUser.h"
#include "session/SharedState.h"
#include "support/ActionRows.h"
#include "support/TestConfig.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/ProfileCard.h"
#include "ui/settings/UserActionList.h"
#include "ui/settings/UserActionsDialog.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "support/IconColor.h"

using namespace chatdesk;

namespace {

// Sets ann's whole record, not just her rights, so a test can call it again after init(). "isamod"
// and "isaspy" stay false, which leaves admin and staff as the only rights that can account for a
// row.
void signIn(SignedInUser &user, bool admin, bool staff) {
    user.setData(QJsonObject{
        {"public", QJsonObject{{"nickname", "ann"},
                               {"connected", true},
                               {"uid", "u-ann"},
                               {"isreg", true},
                               {"avatar", ""},
                               {"chanid", "main"},
                               {"channel", "Lobby"}}},
        {"private",
         QJsonObject{{"isAdmin", admin}, {"isamod", false}, {"isaspy", false}, {"isstaff", staff}}},
    });
}

// The record carries an address whoever is looking, so whether the address row shows depends on
// the viewer's rights. The avatar points at this machine, which keeps the tests off the network.
QJsonObject bob(bool isRegistered = true) {
    return {
        {"uid", "u-bob"},        {"nickname", "bob"}, {"fullavatar", "http://127.0.0.1:9/bob.png"},
        {"isreg", isRegistered}, {"is_vip", true},    {"quote", "hello"},
        {"ip", "203.0.113.7"}};
}

// The dialog's list top to bottom: the address and action labels, and "-" for each divider.
QStringList parts(const UserActionsDialog *dialog) {
    QStringList parts;
    QLayout *rows = dialog->options()->widget()->layout();
    for (int i = 0; i < rows->count(); ++i) {
        QWidget *part = rows->itemAt(i)->widget();
        // Spacers and nested layouts are layout items too, and widget() is null for them.
        if (!part)
            continue;
        // The order of the checks matters: dividers go by name, a bare QLabel is the address, and
        // whatever is left must be an action row with a QLabel named "label" inside, since its
        // text is read without a null check.
        if (part->objectName() == "divider")
            parts << "-";
        else if (auto *address = qobject_cast<QLabel *>(part))
            parts << address->text();
        else
            parts << part->findChild<QLabel *>("label")->text();
    }
    return parts;
}

QStringList labels(const UserActionsDialog *dialog) {
    QStringList labels = parts(dialog);
    labels.removeAll("-");
    return labels;
}

} // namespace

// The dialog works on references to _shared and _images, so both have to outlive _window and
// everything in it.
class TestUserActionsDialog : public QObject {
    Q_OBJECT

    QTemporaryDir _disk;
    std::unique_ptr<ImageCache> _images;
    std::unique_ptr<SharedState> _shared;
    std::unique_ptr<QWidget> _window;
    // These three point into the window's widget tree, which owns them. They dangle after
    // cleanup() until the next init() sets them again.
    Navigator *_navigator = nullptr;
    QWidget *_chat = nullptr;
    QLineEdit *_input = nullptr;

    UserActionsDialog *open(const QJsonObject &chosen = bob()) {
        return UserActionsDialog::open(_chat, *_shared, *_images, chosen);
    }
    // What the window shows at `pos` (window coordinates).
    QWidget *shownAt(QPoint pos) const { return _window->childAt(pos); }

private Q_SLOTS:
    void init() {
        _images = std::make_unique<ImageCache>(_disk.path());
        _shared = std::make_unique<SharedState>(unreachableConfig());
        signIn(_shared->user, false, false);
        _window = std::make_unique<QWidget>();
        _window->resize(360, 690);
        _chat = new QWidget;
        _input = new QLineEdit(_chat);
        _navigator = new Navigator(_chat);
        auto *layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_navigator);
        _window->show();
        // The focus checks need an active window, not just a visible one:
        // QApplication::focusWidget() is null while no window of the application is active.
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        // Gives the focus a known home, so closingWithoutAnAction() can tell that it comes back
        // here.
        _input->setFocus();
    }
    void cleanup() {
        // The window goes first because its widgets, including a dialog a test left open, still
        // refer to the state and the cache.
        _window.reset();
        _shared.reset();
        _images.reset();
    }

    // Each right adds its own rows and takes none away: admin brings the address and Ban, staff
    // brings Kick, and a registered chosen user brings the profile row. Private and Ignore are
    // there in all cases. Staff without admin on a guest therefore gives Kick, Private, Ignore.
    void rowsFollowTheRights_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("chosenIsMember");
        QTest::addColumn<QStringList>("rows");
        // The trailing space is part of the label, and QCOMPARE on the lists needs it.
        const QString profile = "@bob's Profile ";
        QTest::newRow("user, guest chosen")
            << false << false << false << QStringList{"Private bob", "Ignore bob"};
        QTest::newRow("user, member chosen")
            << false << false << true << QStringList{"Private bob", "Ignore bob", profile};
        QTest::newRow("admin, not staff")
            << true << false << true
            << QStringList{"203.0.113.7", "Ban bob", "Private bob", "Ignore bob", profile};
        QTest::newRow("staff, not admin")
            << false << true << false << QStringList{"Kick bob", "Private bob", "Ignore bob"};
        QTest::newRow("admin and staff")
            << true << true << true << QStringList{"203.0.113.7", "Ban bob",    "Kick bob",
                                                   "Private bob", "Ignore bob", profile};
    }
    void rowsFollowTheRights() {
        QFETCH(bool, admin);
        QFETCH(bool, staff);
        QFETCH(bool, chosenIsMember);
        QFETCH(QStringList, rows);
        signIn(_shared->user, admin, staff);
        UserActionsDialog *dialog = open(bob(chosenIsMember));
        QCOMPARE(labels(dialog), rows);
        // One divider between each two rows, none at either end.
        QStringList expected;
        for (const QString &row : rows)
            expected << row << "-";
        // The loop puts a divider after the last row as well: two rows give "Private bob", "-",
        // "Ignore bob", "-". The list can't be empty here, as each data row names at least two
        // rows.
        expected.removeLast();
        QCOMPARE(parts(dialog), expected);

        // Only action rows are buttons named "option"; the address is a plain label and is checked
        // on its own below. A label with a pixmap counts as an icon, which leaves out the row's
        // text.
        for (QPushButton *row : dialog->options()->findChildren<QPushButton *>("option")) {
            QList<QLabel *> icons;
            for (QLabel *part : row->findChildren<QLabel *>()) {
                if (!part->pixmap().isNull())
                    icons << part;
            }
            QCOMPARE(icons.size(), 2);
            // findChildren() follows the object tree, not the screen, so the icons are sorted by x
            // to tell the leading one from the trailing one.
            std::sort(icons.begin(), icons.end(),
                      [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
            // fromRgba() keeps the alpha of the constant; the plain QColor constructor from a QRgb
            // would drop it and make the colour opaque.
            QCOMPARE(iconColor(icons.first()), QColor::fromRgba(UserActionList::leadingIconColor));
            QCOMPARE(iconColor(icons.last()), QColor::fromRgba(UserActionList::trailingIconColor));
        }
        // Only the data rows with admin rights have this label, so the checks are skipped for the
        // others.
        if (auto *address = dialog->options()->findChild<QLabel *>("address")) {
            QVERIFY(address->alignment() & Qt::AlignHCenter);
            QCOMPARE(address->palette().color(QPalette::WindowText),
                     QColor::fromRgba(UserActionList::addressColor));
            QVERIFY(address->findChildren<QLabel *>().isEmpty());
        }
    }

    void addressIsShownAsText_data() {
        QTest::addColumn<QJsonValue>("ip");
        QTest::addColumn<QStringList>("rows");
        const QStringList actions{"Ban bob", "Private bob", "Ignore bob", "@bob's Profile "};
        QTest::newRow("text") << QJsonValue("2001:db8::1") << QStringList{"2001:db8::1"} + actions;
        // Large enough that a default conversion from double would give 2.13071e+09, so this row
        // shows that all the digits are kept.
        QTest::newRow("number") << QJsonValue(2130706433) << QStringList{"2130706433"} + actions;
        // False still gets a row: an address is left out for being null or missing, not for being
        // falsy.
        QTest::newRow("boolean") << QJsonValue(false) << QStringList{"false"} + actions;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"v4", "10.0.0.1"}})
                                << QStringList{R"({"v4":"10.0.0.1"})"} + actions;
        QTest::newRow("null") << QJsonValue() << actions;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << actions;
    }
    void addressIsShownAsText() {
        QFETCH(QJsonValue, ip);
        QFETCH(QStringList, rows);
        signIn(_shared->user, true, false);
        QJsonObject chosen = bob();
        // Null and missing are separate cases. For null the key goes back in with a null value,
        // while for Undefined it stays out of the record altogether.
        chosen.remove("ip");
        if (!ip.isUndefined())
            chosen.insert("ip", ip);
        QCOMPARE(labels(open(chosen)), rows);
    }

    // A nickname is text as typed, never markup, in every row.
    void nicknameWithMarkupShowsAsTyped() {
        QJsonObject chosen = bob();
        chosen["nickname"] = "<b>bob</b>";
        // Both rights, so that the Ban and Kick rows are there to be checked too.
        signIn(_shared->user, true, true);
        UserActionsDialog *dialog = open(chosen);
        QVERIFY(labels(dialog).contains("Private <b>bob</b>"));
        const auto rows = dialog->options()->findChildren<QLabel *>("label");
        // Without this the loop below would pass on an empty list.
        QVERIFY(!rows.isEmpty());
        for (const QLabel *label : rows)
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void ignoreRoundTrip() {
        // The users on screen and their messages stay as they are.
        QSignalSpy users(&_shared->pool, &MessagePool::usersChanged);
        QSignalSpy entries(&_shared->pool, &MessagePool::entryAdded);
        // QPointer turns null when the dialog is deleted, so QTRY_VERIFY(!first) waits for its
        // destruction and not merely for it to be hidden.
        QPointer<UserActionsDialog> first = open();
        option(first, "Ignore bob")->click();
        QTRY_VERIFY(!first);
        QCOMPARE(_shared->pool.ignoreList(), QStringList{"u-bob"});

        QPointer<UserActionsDialog> second = open();
        // A new dialog reads the ignore list again, so the same row now offers the way back. There
        // is no address, although bob's record has one, because ann has no rights here.
        QCOMPARE(labels(second), (QStringList{"Private bob", "Uningnore bob", "@bob's Profile "}));
        option(second, "Uningnore bob")->click();
        QTRY_VERIFY(!second);
        QVERIFY(_shared->pool.ignoreList().isEmpty());

        // This third dialog stays open, and cleanup() takes it down with the window.
        QVERIFY(labels(open()).contains("Ignore bob"));
        QCOMPARE(users.size(), 0);
        QCOMPARE(entries.size(), 0);
    }

    void ignoreIsDecidedWhenTheListIsBuilt() {
        // Two dialogs on the same user: each acts on what it showed.
        QPointer<UserActionsDialog> older = open();
        QPointer<UserActionsDialog> newer = open();
        option(newer, "Ignore bob")->click();
        // click() goes straight to the button, so it works although the newer dialog was opened
        // over this one; a mouse event aimed at the window would not get here.
        option(older, "Ignore bob")->click();
        QTRY_VERIFY(!older && !newer);
        // The older row was built while bob was not ignored, so it adds him again instead of
        // taking him off. The pool keeps both entries.
        QCOMPARE(_shared->pool.ignoreList(), (QStringList{"u-bob", "u-bob"}));
    }

    void closingWithoutAnAction_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << "close";
        QTest::newRow("tap beside it") << "beside";
        QTest::newRow("Escape") << "escape";
    }
    void closingWithoutAnAction() {
        QFETCH(QString, how);
        QPointer<UserActionsDialog> dialog = open();
        QCOMPARE(dialog->closeButton()->text(), "close");
        QCOMPARE(dialog->closeButton()->width(), dialog->panelRect().width());
        // A tap on the dialog itself, away from its controls, leaves it open.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panelRect().topLeft() + QPoint(4, 4));
        QVERIFY(dialog && dialog->isVisible());

        if (how == "close") {
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        } else if (how == "beside") {
            // The dialog fills the window, so this corner still belongs to it but lies outside the
            // panel.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            // The key goes to whichever widget has the focus after opening, as it would for a user
            // who has not clicked anything yet.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!dialog);
        QVERIFY(_shared->pool.ignoreList().isEmpty());
        // The dialog is no page of the navigator, so closing it must leave the chat as the single
        // page.
        QCOMPARE(_navigator->depth(), 1);
        QCOMPARE(QApplication::focusWidget(), _input);
    }

    void dialogTakesInputFromTheWindowBeneath() {
        QPointer<UserActionsDialog> dialog = open();
        QCOMPARE(dialog->geometry(), _window->rect());
        // Clicks land on the dialog, not on the chat beneath it.
        QVERIFY(dialog->isAncestorOf(shownAt(dialog->panelRect().center())) ||
                shownAt(dialog->panelRect().center()) == dialog);
        // The input's centre hits the dialog itself, not one of its children: the part around the
        // panel blocks the chat as well.
        QCOMPARE(shownAt(_input->mapTo(_window.get(), _input->rect().center())), dialog.data());
        // Tab goes round the dialog's own controls.
        for (int i = 0; i < 12; ++i) {
            // Twelve steps are far more than the three rows and the close button, so the focus has
            // to wrap round instead of stopping short of the end.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        }
        // The dialog follows the window's size.
        _window->resize(400, 720);
        // Compared with no wait in between, so the dialog has to follow before resize() returns.
        QCOMPARE(dialog->geometry(), _window->rect());
        const QRect panel = dialog->panelRect();
        // QRect::right() is left + width - 1, hence the extra 1. In a window 400 wide, a panel 300
        // wide starting at 50 has right() 349, and 400 - 1 - 349 is 50 again.
        QCOMPARE(panel.left(), _window->width() - 1 - panel.right());
    }

    // The labels are a translucent black over the panel; a palette the row's style sheet throws
    // away would draw them in the window's plain text colour, pure black, instead.
    void labelsAreDrawnInTheirOwnColour() {
        UserActionsDialog *dialog = open();
        QLabel *label =
            dialog->options()->findChild<QPushButton *>("option")->findChild<QLabel *>("label");
        QVERIFY(label);
        const QImage shot =
            _window->grab(QRect(label->mapTo(_window.get(), QPoint(0, 0)), label->size()))
                .toImage();
        // Glyph edges are blended and come out lighter, so the darkest pixel is the one that shows
        // the text colour in full.
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        }
        // The label's corner is taken as bare panel, with no glyph reaching into it.
        const int panel = qGray(shot.pixel(0, 0));
        // Black with alpha a over grey p gives p * (255 - a) / 255. On a white panel an alpha of
        // 153 would give 102, while pure black text would give 0. The check allows 3 either way
        // for rounding.
        const int expected = panel * (255 - qAlpha(Palette::primaryText)) / 255;
        QVERIFY2(std::abs(darkest - expected) <= 3,
                 qPrintable(QStringLiteral("darkest %1, expected %2").arg(darkest).arg(expected)));
    }

    void profileCoversTheDialogUntilLeft() {
        // A record without "is_vip" and "quote": the card still shows.
        QJsonObject chosen = bob();
        chosen.remove("is_vip");
        chosen.remove("quote");
        QPointer<UserActionsDialog> dialog = open(chosen);
        option(dialog, "@bob's Profile ")->click();

        auto *card = qobject_cast<ProfileCard *>(_navigator->current());
        QVERIFY(card);
        QVERIFY(dialog);
        // Hidden but not deleted: the same dialog has to come back when the profile is left.
        QVERIFY(!dialog->isVisible());
        QVERIFY(card->isVisible());
        const QPoint middle = _window->rect().center();
        QVERIFY(card->isAncestorOf(shownAt(middle)));
        QCOMPARE(card->findChild<QLabel *>("status")->text(), "Non VIP");
        QCOMPARE(card->findChild<QLabel *>("quote")->text(), QString());
        QCOMPARE(card->findChild<QLabel *>("title")->text(), "@bob");

        // The back button is not inside the card but beside it, so the search starts from the
        // card's parent.
        auto *back = card->parentWidget()->findChild<QToolButton *>("back");
        const QPoint backCentre = back->mapTo(_window.get(), back->rect().center());
        QCOMPARE(shownAt(backCentre), back);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(_navigator->depth(), 1);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(shownAt(middle)->window(), _window.get());
        QVERIFY(dialog->isAncestorOf(shownAt(dialog->panelRect().center())) ||
                shownAt(dialog->panelRect().center()) == dialog);

        // Still in working order.
        option(dialog, "Ignore bob")->click();
        QTRY_VERIFY(!dialog);
        QCOMPARE(_shared->pool.ignoreList(), QStringList{"u-bob"});
    }

    void dialogGoesWithItsScreen() {
        auto *screen = new QWidget;
        _navigator->push(screen, TitleBar{"a page"});
        QPointer<UserActionsDialog> dialog =
            UserActionsDialog::open(screen, *_shared, *_images, bob());
        option(dialog, "@bob's Profile ")->click();
        // Chat, pushed page and profile make three. The first pop() takes off the profile and
        // shows the dialog again; the second takes off the page that the dialog was opened on, and
        // the dialog must go with it.
        QCOMPARE(_navigator->depth(), 3);
        QVERIFY(!dialog->isVisible());
        _navigator->pop();
        QVERIFY(dialog->isVisible());
        _navigator->pop();
        QTRY_VERIFY(!dialog);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class or the
// link fails.
QTEST_MAIN(TestUserActionsDialog)
#include "tst_useractions.moc"
