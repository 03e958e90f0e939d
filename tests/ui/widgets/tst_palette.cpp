/*
 * Measures whether texts can be read against what stands behind them, under three desktop
 * palettes. The screen tests lay a desktop palette and then the program's own, open a window and
 * pass it to checkTexts, which lists the text widgets, grabs the window once and measures each
 * text both in its palette colour and in its drawn pixels. Texts that painters draw have no widget
 * to find, so their colour pairs are listed by hand and compared without drawing. The application
 * palette is shared by the tests, so each one that depends on it sets it again through startWith.
 */
#include "session/SharedState.h"
#include "support/DesktopPalettes.h"
#include "support/DevServer.h"
#include "support/LocalSignIn.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPlatform.h"
#include "support/TestConfig.h"
#include "ui/chat/ChatScreen.h"
#include "ui/login/LoginScreen.h"
#include "ui/services/ImageCache.h"
#include "ui/settings/SettingsPage.h"
#include "ui/widgets/Navigator.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/SnackbarHost.h"
#include "ui/widgets/StyledLine.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <memory>

using namespace chatdesk;

namespace {

// WCAG 2's relative luminance and contrast ratio.
double linear(int channel) {
    // Undoes the sRGB curve, giving 0 to 1. Channel 10 is 0.039, under the threshold, so it is
    // divided to about 0.003; channel 255 takes the power branch and gives 1.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1; green counts most, as it looks brightest.
double luminance(const QColor &colour) {
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

// The order of the two colours does not matter. Black and white give 1.05 / 0.05 = 21, equal
// colours give 1, and the 0.05 keeps the divisor above zero.
double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour with alpha as it shows over an opaque one.
QColor over(const QColor &top, const QColor &bottom) {
    // The result is opaque and the alpha of `bottom` is ignored. Black at alpha 128 over white
    // keeps 127/255 of the white, a middle grey of 127.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// A text on show: where it lies in the window and the colour it asks to be drawn in.
struct ShownText {
    // Serves the failure message only; nothing is looked up by it.
    QString name;
    QRect place;
    // May carry alpha, as placeholder colours can, so it has to go through over() before it is
    // measured.
    QColor ink;
};

// The text is cut to 40 characters to keep failure messages short.
QString nameOf(const QWidget *widget, const QString &text) {
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text.left(40));
}

// Every text widget on show in the window: labels, styled lines, fields (their placeholder
// while empty) and the buttons that draw their text through the style.
QList<ShownText> shownTexts(QWidget *window) {
    QList<ShownText> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Asks about visibility relative to the window, so a widget inside a hidden parent is left
        // out as well.
        if (!widget->isVisibleTo(window))
            continue;
        // Window coordinates are those of the grabbed image. The cut to the window's rectangle
        // keeps the pixel loops from reading outside it when a widget is partly scrolled or laid
        // out beyond the edge.
        const QRect place =
            QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersected(window->rect());
        if (place.isEmpty())
            continue;
        // The palette comes set to the colour group of the widget's state, so a disabled widget is
        // measured in its disabled colours.
        const QPalette &palette = widget->palette();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!label->text().isEmpty())
                texts.append(
                    {nameOf(label, label->text()), place, palette.color(label->foregroundRole())});
        } else if (auto *line = qobject_cast<StyledLine *>(widget)) {
            texts.append(
                {nameOf(line, line->text()), place, palette.color(line->foregroundRole())});
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // An empty field shows its placeholder, which has a palette role of its own, so the
            // name and the colour must switch together.
            const bool placeholder = edit->text().isEmpty();
            texts.append({nameOf(edit, placeholder ? edit->placeholderText() : edit->text()), place,
                          palette.color(placeholder ? QPalette::PlaceholderText : QPalette::Text)});
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // A button with no text has no ink to measure and would only raise the count.
            if (!button->text().isEmpty())
                texts.append({nameOf(button, button->text()), place,
                              palette.color(button->foregroundRole())});
        }
    }
    return texts;
}

// The colour most of the area is painted in: what stands behind its text.
QColor backgroundOf(const QImage &shot, const QRect &place) {
    // Counts exact colours. The smoothed edges of letters scatter over many shades, so the plain
    // ground wins as long as it covers more pixels than any single ink colour.
    QHash<QRgb, int> counts;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    QRgb most = 0;
    int mostCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// The pixel of the area that stands out most from its background: the text as drawn.
QColor drawnInk(const QImage &shot, const QRect &place, const QColor &background) {
    // Starts from the lowest ratio there is. If the area is all one colour nothing beats it, the
    // background itself comes back, and the caller's check fails with a contrast of 1: a text that
    // was not drawn does not pass.
    QColor ink = background;
    double best = 1;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (const double c = contrast(pixel, background); c > best) {
                best = c;
                ink = pixel;
            }
        }
    }
    return ink;
}

// WCAG's level AA for body text.
constexpr double minimumContrast = 4.5;

// Holds every text of the window to the minimum, both in the colour its palette names and in
// what is drawn: a palette the style ignores is seen too.
void checkTexts(QWidget *window, int expectedAtLeast) {
    // Lets pending layout and paint events run first, so that the picture and the list of places
    // taken after it describe the same state.
    QCoreApplication::processEvents();
    // Without an alpha channel, equal colours have equal pixel values, which the counting in
    // backgroundOf relies on.
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<ShownText> texts = shownTexts(window);
    // Without a lower bound, a window whose texts were not found would pass with nothing checked.
    // A failed check returns from this function only; the calling test runs on.
    QVERIFY2(texts.size() >= expectedAtLeast, qPrintable(QString::number(texts.size())));
    for (const ShownText &text : texts) {
        const QColor background = backgroundOf(shot, text.place);
        const QColor named = over(text.ink, background);
        const QColor drawn = drawnInk(shot, text.place, background);
        const QString what = QStringLiteral("%1: %2 on %3, drawn %4")
                                 .arg(text.name, named.name(), background.name(), drawn.name());
        QVERIFY2(contrast(named, background) >= minimumContrast, qPrintable(what));
        QVERIFY2(contrast(drawn, background) >= minimumContrast, qPrintable(what));
    }
}

} // namespace

// Whatever palette the desktop hands the program, every text stays readable: the program lays
// its own complete palette over it, and its fixed colours are drawn on what they were chosen for.
class TestPalette : public QObject {
    Q_OBJECT

    DevServer _server;
    // The palette the application started with, both the "default" desktop and the reference the
    // program's palette is compared to.
    QPalette _desktopDefault;
    RecordingLauncher _launcher;

    // The desktop's palette, as a platform theme hands it, then the program's own on top.
    void startWith(const QString &desktop) {
        // The names are those of the rows in addDesktops; any other name falls through to the
        // default palette.
        if (desktop == QLatin1String("dark"))
            QApplication::setPalette(darkDesktopPalette());
        else if (desktop == QLatin1String("high contrast"))
            QApplication::setPalette(highContrastDesktopPalette());
        else
            QApplication::setPalette(_desktopDefault);
        // Has to come after setPalette, which would otherwise replace the program's colours with
        // the desktop's.
        Palette::applyTo(*qApp);
    }

    // Shared by the _data slots, so that the tests using it run once for each desktop.
    static void addDesktops() {
        QTest::addColumn<QString>("desktop");
        for (const char *desktop : {"default", "dark", "high contrast"})
            QTest::newRow(desktop) << QString::fromLatin1(desktop);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_server.start());
        // Must be read before the first startWith, which changes the application's palette for
        // good.
        _desktopDefault = QApplication::palette();
    }

    // The program's palette is the light look it always had on a desktop that gave it none, and
    // no desktop colour shows through it.
    void theProgramPaletteIsItsOwnLightLook_data() { addDesktops(); }
    void theProgramPaletteIsItsOwnLightLook() {
        QFETCH(QString, desktop);
        startWith(desktop);
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        const QPalette applied = QApplication::palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                // NoRole lies inside the range of the loop but names no colour.
                if (r == QPalette::NoRole)
                    continue;
                // Compared in each colour group, so a desktop colour left only in, say, the
                // disabled group is caught; the message prints alpha too.
                QVERIFY2(applied.color(g, r) == _desktopDefault.color(g, r),
                         qPrintable(QStringLiteral("group %1 role %2: %3, was %4")
                                        .arg(group)
                                        .arg(role)
                                        .arg(applied.color(g, r).name(QColor::HexArgb),
                                             _desktopDefault.color(g, r).name(QColor::HexArgb))));
            }
        }
    }

    void loginTextsAreReadable_data() { addDesktops(); }
    void loginTextsAreReadable() {
        QFETCH(QString, desktop);
        startWith(desktop);
        LoginScreen login(siteConfig(_server.url()), _launcher);
        login.resize(360, 690);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // The fields' messages show too.
        QTest::mouseClick(login.findChild<QPushButton *>("submit"), Qt::LeftButton);
        // Waits for the message to appear, since checkTexts looks only at what is visible when it
        // is called.
        QTRY_VERIFY(login.findChild<QLabel *>("usernameMessage")->isVisible());
        checkTexts(&login, 8);
    }

    void settingsTextsAreReadable_data() { addDesktops(); }
    void settingsTextsAreReadable() {
        QFETCH(QString, desktop);
        startWith(desktop);
        SharedState shared(siteConfig(_server.url()));
        signInLocally(shared.user, QStringLiteral("main"), QStringLiteral("ann"));
        // The bottom page is a bare widget without text, so it adds nothing to the count below.
        Navigator navigator(new QWidget);
        navigator.resize(360, 900);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        SettingsPage::push(navigator, shared, _launcher);
        checkTexts(&navigator, 8);
    }

    // The texts the chat's painters draw, in the colours they take from the palette, on what
    // they draw them on: these are no widgets the checks above could find.
    void paintedTextsAreReadable_data() {
        QTest::addColumn<QRgb>("ink");
        QTest::addColumn<QColor>("background");
        // For a translucent layer the ground is what shows after it is laid on the one beneath;
        // opaque colours go in as they are.
        const auto on = [](QRgb top, QRgb under) {
            return over(QColor::fromRgba(top), QColor::fromRgba(under));
        };
        const QColor entry = QColor::fromRgba(Palette::entryRow);
        const QColor mention = QColor::fromRgba(Palette::mentionBackground);
        const QColor panel = QColor::fromRgba(Palette::panel);
        QTest::newRow("entry time") << Palette::timeText << entry;
        QTest::newRow("entry time, mention") << Palette::timeText << mention;
        QTest::newRow("entry nickname") << Palette::secondaryText << entry;
        QTest::newRow("entry nickname, mention") << Palette::secondaryText << mention;
        QTest::newRow("join notice")
            << Palette::roomNoticeText << QColor::fromRgba(Palette::joinNotice);
        QTest::newRow("other notice")
            << Palette::roomNoticeText << QColor::fromRgba(Palette::otherNotice);
        QTest::newRow("idle tab") << Palette::idleTabText << on(Palette::idleTab, Palette::header);
        QTest::newRow("focused tab")
            << Palette::headerText << QColor::fromRgba(Palette::focusedTab);
        QTest::newRow("unread count")
            << Palette::headerText << QColor::fromRgba(Palette::unreadBadge);
        QTest::newRow("user nickname")
            << Palette::userNameText << QColor::fromRgba(Palette::userRow);
        QTest::newRow("user nickname, hovered")
            << Palette::userNameText << on(Palette::hoveredUserRow, Palette::userRow);
        QTest::newRow("user quote") << Palette::quoteText << QColor::fromRgba(Palette::userRow);
        QTest::newRow("user quote, hovered")
            << Palette::quoteText << on(Palette::hoveredUserRow, Palette::userRow);
        QTest::newRow("own nickname")
            << Palette::headerSecondaryText << QColor::fromRgba(Palette::header);
        QTest::newRow("typing line") << Palette::typingText << QColor::fromRgba(Palette::page);
        QTest::newRow("user-actions address") << Palette::addressText << panel;
        QTest::newRow("user-actions label") << Palette::primaryText << panel;
        // Here the ink is not fixed: textOn picks it for the colour, and each colour on offer gets
        // a row, so a new one is checked as soon as it is added.
        for (const auto &[name, colour] : AppConfig::textColors()) {
            QTest::addRow("colour circle %s", qPrintable(name))
                << Palette::textOn(colour) << QColor::fromRgba(colour);
        }
    }
    void paintedTextsAreReadable() {
        QFETCH(QRgb, ink);
        QFETCH(QColor, background);
        // The ink may be translucent too, so it is blended with its ground before measuring.
        const QColor drawn = over(QColor::fromRgba(ink), background);
        QVERIFY2(contrast(drawn, background) >= minimumContrast,
                 qPrintable(QStringLiteral("%1 on %2: %3")
                                .arg(drawn.name(), background.name())
                                .arg(contrast(drawn, background), 0, 'f', 2)));
    }

    void chatTextsAreReadable_data() { addDesktops(); }
    void chatTextsAreReadable() {
        QFETCH(QString, desktop);
        startWith(desktop);
        SharedState shared(siteConfig(_server.url()));
        ImageCache images(QDir::tempPath() + "/chatdesk-test-images");
        RecordingWakeLock wakeLock;
        RecordingRestarter restarter;
        // Declared after the shared state, the cache and the recorders, so it is destroyed before
        // them, and the widgets it owns go while those still exist.
        QWidget window;
        window.resize(1000, 700);
        auto *navigator = new Navigator(new QWidget, &window);
        navigator->resize(1000, 700);
        auto *snackbars = new SnackbarHost(&window);
        auto *chat = new ChatScreen(_server.issueToken("ann"), shared,
                                    {images, _launcher, *snackbars, wakeLock, restarter});
        navigator->push(chat, chat->appBar(), chat->leaveGuard());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The waiting screen first, then the chat.
        checkTexts(&window, 1);
        // Runs the event loop until the connection is up, for ten seconds at most; the second
        // check is meant for the chat and not the waiting screen.
        QVERIFY(QTest::qWaitFor([&] { return shared.pool.online(); }, 10000));
        checkTexts(&window, 1);
        // Ends the session while the window and the shared state are both still there.
        shared.session.disconnect();
    }
};

// Creates the QApplication that the palette calls need, then runs initTestCase before the other
// slots.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
