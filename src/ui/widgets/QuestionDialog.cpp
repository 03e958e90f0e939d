/*
 * Builds a small dialog with a question above two flat buttons and reports the choice through a
 * callback. The buttons drive the standard reject and accept slots, whose result code the asking
 * function turns into a bool. The dialog belongs to the widget it was asked over, and control
 * returns to the caller before the user answers.
 */
#include "ui/widgets/QuestionDialog.h"
#include "ui/widgets/Palette.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace chatdesk {

static QPushButton *actionButton(const QString &label, QColor color, QWidget *parent) {
    auto *button = new QPushButton(label, parent);
    button->setFlat(true);
    // A stray Enter must not confirm: the questions asked here disconnect or change privacy.
    button->setAutoDefault(false);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
    return button;
}

QuestionDialog::QuestionDialog(const QString &question, QWidget *parent)
    : QDialog(parent),
      _no(actionButton(QStringLiteral("No"), QColor::fromRgba(Palette::noAnswer), this)),
      _yes(actionButton(QStringLiteral("Yes!"), QColor::fromRgba(Palette::yesAnswer), this)) {
    setWindowTitle(QString());
    // The window title is empty, so the question itself serves as the name a screen reader
    // announces.
    setAccessibleName(question);
    auto *text = new QLabel(question, this);
    // Shown literally: the label would otherwise guess, and could render markup found in the
    // question.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_no);
    buttons->addWidget(_yes);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(20);
    layout->addWidget(text);
    layout->addLayout(buttons);

    connect(_no, &QPushButton::clicked, this, &QDialog::reject);
    connect(_yes, &QPushButton::clicked, this, &QDialog::accept);
}

QuestionDialog *askQuestion(QWidget *context, const QString &question,
                            std::function<void(bool)> answer) {
    auto *dialog = new QuestionDialog(question, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Finished follows accept and reject alike, so one connection covers both answers. The context
    // must not be null, since it is the receiver that the connection depends on.
    QObject::connect(dialog, &QDialog::finished, context, [answer = std::move(answer)](int result) {
        answer(result == QDialog::Accepted);
    });
    dialog->open();
    return dialog;
}

} // namespace chatdesk
