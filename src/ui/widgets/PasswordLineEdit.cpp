/*
 * Gives password fields an accessible object of their own in place of the one Qt makes for line
 * edits. The constructor registers a factory, which answers for this class name and returns null
 * for others, leaving those to Qt. The object reads its state and its masked value from the live
 * field at each query.
 */
#include "ui/widgets/PasswordLineEdit.h"

#include <QAccessibleWidget>
#include <QStyle>

namespace chatdesk {

namespace {

class AccessiblePassword : public QAccessibleWidget {
public:
    explicit AccessiblePassword(PasswordLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.passwordEdit = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::text(kind);
        const auto mask = QChar(
            field()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field()));
        // Only the length of the real text is used: five UTF-16 units give five mask characters.
        return QString(field()->text().size(), mask);
    }

private:
    PasswordLineEdit *field() const { return static_cast<PasswordLineEdit *>(widget()); }
};

QAccessibleInterface *accessiblePassword(const QString &className, QObject *object) {
    if (className == QLatin1String(PasswordLineEdit::staticMetaObject.className()) &&
        object->isWidgetType())
        return new AccessiblePassword(static_cast<PasswordLineEdit *>(object));
    return nullptr;
}

} // namespace

PasswordLineEdit::PasswordLineEdit(QWidget *parent) : QLineEdit(parent) {
    // A static local's initialiser runs once, so later fields reuse the factory.
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(accessiblePassword);
        return true;
    }();
    setEchoMode(QLineEdit::Password);
}

} // namespace chatdesk
