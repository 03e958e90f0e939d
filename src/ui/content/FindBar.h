#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace chatdesk {

// The bar that searches the messages on view: a field, the count of what it found and the
// controls to go from one match to the next. Enter and Shift+Enter go to the next and the
// previous match, Esc closes it; the pane that owns it does the finding.
class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QString text() const;
    // Selects what the field holds, so that typing replaces it, and takes the focus.
    void start();
    // "3 of 12", "No matches", or nothing while the field is empty.
    void setCount(const QString &count);
    QString count() const;

Q_SIGNALS:
    void textChanged();
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *_field;
    QLabel *_count;
};

} // namespace chatdesk
