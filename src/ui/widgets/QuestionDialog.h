#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

namespace chatdesk {

// A yes/no question. Only "Yes!" accepts: "No", Escape and the window's close button all reject.
class QuestionDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuestionDialog(const QString &question, QWidget *parent = nullptr);

    QPushButton *noButton() const { return _no; }
    QPushButton *yesButton() const { return _yes; }

private:
    QPushButton *_no;
    QPushButton *_yes;
};

// Asks `question` in a modal dialog over `context` and returns at once; `answer` gets true for
// "Yes!" and false for any other way of closing the dialog. Nothing is answered once `context` is
// gone, since the caller that asked is gone too. The dialog deletes itself when closed.
QuestionDialog *askQuestion(QWidget *context, const QString &question,
                            std::function<void(bool)> answer);

} // namespace chatdesk
