#pragma once

#include "core/EntryTime.h"
#include "core/Sender.h"

#include <QString>

namespace chatdesk {

// A message a user wrote: plain text, or a link taken from a [hp] tag. A pending one is the
// signed-in user's own, written while the room could not take it, and waits to be sent.
class TextMessage {
public:
    TextMessage(QString avatar, QString nickname, QString text, EntryTime time, QString fontColor,
                bool hyperlink = false)
        : TextMessage(Sender(std::move(avatar), std::move(nickname), std::move(fontColor)),
                      std::move(text), std::move(time), hyperlink) {}
    TextMessage(Sender sender, QString text, EntryTime time, bool hyperlink = false)
        : _sender(std::move(sender)), _text(std::move(text)), _time(std::move(time)),
          _isHyperlink(hyperlink) {}

    static TextMessage pending(Sender sender, QString text, EntryTime time) {
        TextMessage message(std::move(sender), std::move(text), std::move(time));
        message._isPending = true;
        return message;
    }

    const QString &avatar() const { return _sender.avatar(); }
    const QString &nickname() const { return _sender.nickname(); }
    const QString &text() const { return _text; }
    const QString &time() const { return _time.text(); }
    const QString &fontColor() const { return _sender.fontColor(); }
    bool isHyperlink() const { return _isHyperlink; }
    bool isPending() const { return _isPending; }

private:
    Sender _sender;
    QString _text;
    EntryTime _time;
    bool _isHyperlink;
    bool _isPending = false;
};

} // namespace chatdesk
