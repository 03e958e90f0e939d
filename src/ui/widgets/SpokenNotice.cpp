#include "ui/widgets/SpokenNotice.h"

#include <QAccessibleWidget>

namespace chatdesk {

namespace {

// Known by its class's name rather than by a cast: the factory is asked about every object of
// the process, some of them built without type information.
QAccessibleInterface *spokenNoticeFactory(const QString &className, QObject *object) {
    if (className != QLatin1String(SpokenNotice::staticMetaObject.className()) ||
        !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
}

} // namespace

SpokenNotice::SpokenNotice(QWidget *parent) : QWidget(parent) {
    // The factory list holds each factory once, however often it is installed.
    QAccessible::installFactory(spokenNoticeFactory);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void SpokenNotice::say(const QString &text) {
    // Only the coming into view is spoken: the notice leaves the view first, and the text changes
    // while it is out of it.
    hide();
    setAccessibleName(text);
    show();
}

} // namespace chatdesk
