#pragma once

#include <QString>

namespace chatdesk {

// A message a user wrote: plain text, or a link taken from a [hp] tag.
class TextMessage {
public:
    TextMessage(QString avatar, QString nickname, QString text, QString time, QString fontColor,
                bool hyperlink = false)
        : _avatar(std::move(avatar)), _nickname(std::move(nickname)), _text(std::move(text)),
          _time(std::move(time)), _fontColor(std::move(fontColor)), _isHyperlink(hyperlink) {}

    const QString &avatar() const { return _avatar; }
    const QString &nickname() const { return _nickname; }
    const QString &text() const { return _text; }
    const QString &time() const { return _time; }
    const QString &fontColor() const { return _fontColor; }
    bool isHyperlink() const { return _isHyperlink; }

private:
    QString _avatar;
    QString _nickname;
    QString _text;
    QString _time;
    QString _fontColor;
    bool _isHyperlink;
};

} // namespace chatdesk
