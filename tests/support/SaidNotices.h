#pragma once

// Header only, over the SpokenNotice of ui/widgets: the tests that use it link the interface.

#include "ui/widgets/SpokenNotice.h"

#include <QAccessible>
#include <QEvent>
#include <QStringList>

// What a screen reader hears from a SpokenNotice: the text it holds each time it shows, read
// from its accessible interface as it does, for as long as it reads as a notification.
class SaidNotices : public QObject {
public:
    explicit SaidNotices(chatdesk::SpokenNotice *notice) { notice->installEventFilter(this); }

    QStringList said;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(watched);
            if (read && read->role() == QAccessible::Notification && !read->state().invisible)
                said.append(read->text(QAccessible::Name));
        }
        return false;
    }
};
