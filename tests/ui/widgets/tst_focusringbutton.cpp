#include "ui/widgets/FocusRingButton.h"

#include <QHBoxLayout>
#include <QTest>

using namespace chatdesk;

namespace {

// How many of the button's pixels are in the ring's colour.
int ringPixels(FocusRingButton *button) {
    const QColor ring = button->palette().color(QPalette::Highlight);
    const QImage image = button->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == ring ? 1 : 0;
    }
    return count;
}

} // namespace

class TestFocusRingButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Of a row of buttons, the ring marks the one the keyboard is on, and only that one, as the
    // keyboard moves.
    void theRingFollowsTheKeyboard() {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        QList<FocusRingButton *> buttons;
        for (const char *text : {"one", "two", "three"}) {
            auto *button = new FocusRingButton;
            button->setText(QString::fromLatin1(text));
            button->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(button);
            buttons.append(button);
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        for (FocusRingButton *focused : std::as_const(buttons)) {
            focused->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(focused->hasFocus());
            for (FocusRingButton *button : std::as_const(buttons)) {
                if (button == focused)
                    QVERIFY2(ringPixels(button) > 0, qPrintable(button->text()));
                else
                    QVERIFY2(ringPixels(button) == 0, qPrintable(button->text()));
            }
        }
    }
};

QTEST_MAIN(TestFocusRingButton)
#include "tst_focusringbutton.moc"
