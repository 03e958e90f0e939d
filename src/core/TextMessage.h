#pragma once

#include <QString>

namespace chatdesk {

// A message a user wrote: plain text, or a link taken from a [hp] tag.
class ChatuMsgs {
public:
    ChatuMsgs(QString avatar, QString nickname, QString msg, QString time, QString fontColor,
              bool hyperlink = false)
        : _avatar(std::move(avatar)), _nickname(std::move(nickname)), _msg(std::move(msg)),
          _time(std::move(time)), _font_color(std::move(fontColor)), _ishyperlink(hyperlink) {}

    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &msg() const { return _msg; }
    const QString &time() const { return _time; }
    const QString &fontColor() const { return _font_color; }
    bool ishyperlink() const { return _ishyperlink; }

private:
    QString _avatar;
    QString _nickname;
    QString _msg;
    QString _time;
    QString _font_color;
    bool _ishyperlink;
};

} // namespace chatdesk
