/*
 * Checks a yes/no dialog that is asked without blocking its caller and replies through a callback.
 * The table of answers() closes it in four ways and expects a single reply from each, true for the
 * yes button and false otherwise. The remaining tests cover an asker destroyed while the question
 * is open and a question text that contains markup.
 */
#include "ui/widgets/QuestionDialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace chatdesk;

class TestQuestionDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void askerGoneGetsNoAnswer();
    void questionIsPlainText();
};

// The ways to end the dialog; the switch in answers() turns each into the matching action.
enum class Close { Yes, No, Escape, CloseButton };

void TestQuestionDialog::answers_data() {
    QTest::addColumn<Close>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Yes!") << Close::Yes << true;
    QTest::newRow("No") << Close::No << false;
    QTest::newRow("Escape") << Close::Escape << false;
    QTest::newRow("window closed") << Close::CloseButton << false;
}

void TestQuestionDialog::answers() {
    QFETCH(Close, how);
    QFETCH(bool, expected);
    QWidget screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    // A list instead of a flag, so a second reply would show.
    QList<bool> answers;
    // The pointer turns null once the dialog is destroyed. The callback refers to the local list,
    // which therefore has to outlive the dialog.
    QPointer<QuestionDialog> dialog = askQuestion(
        &screen, QStringLiteral("Do you want to disconnect?"), [&](bool yes) { answers << yes; });
    // The question is asked without waiting: the caller goes on and the answer comes later.
    QVERIFY(answers.isEmpty());
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->yesButton()->text(), QStringLiteral("Yes!"));
    QCOMPARE(dialog->noButton()->text(), QStringLiteral("No"));

    switch (how) {
    case Close::Yes:
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        break;
    case Close::No:
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
        break;
    case Close::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Close::CloseButton:
        dialog->close();
        break;
    }
    // The reply must already be there when the click, key or close() returns.
    QCOMPARE(answers, QList<bool>{expected});
    QTRY_VERIFY(dialog.isNull());
    // Counted again after the dialog is destroyed, because its destruction must not send a second
    // reply.
    QCOMPARE(answers.size(), 1);
}

void TestQuestionDialog::askerGoneGetsNoAnswer() {
    auto *screen = new QWidget;
    screen->show();
    bool answered = false;
    QPointer<QuestionDialog> dialog = askQuestion(screen, QStringLiteral("Lock your private room."),
                                                  [&](bool) { answered = true; });
    // The dialog goes with its asker at once, without an event loop, and must stay silent: a reply
    // now could reach a callback whose owner no longer exists.
    delete screen;
    QVERIFY(dialog.isNull());
    QVERIFY(!answered);
}

void TestQuestionDialog::questionIsPlainText() {
    QWidget screen;
    QPointer<QuestionDialog> dialog = askQuestion(&screen, QStringLiteral("<b>x</b>"), [](bool) {});
    const auto *label = dialog->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), QStringLiteral("<b>x</b>"));
    // Ends the question while its asker is still alive.
    dialog->reject();
}

QTEST_MAIN(TestQuestionDialog)
#include "tst_questiondialog.moc"
