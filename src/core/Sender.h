#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

namespace chatdesk {

// Who an entry is from: the avatar address, the nickname and the text colour. Copies share one
// record, so that the entries of a busy room hold each sender once rather than once per message.
class Sender {
public:
    Sender(QString avatar, QString nickname, QString fontColor = QString())
        : _data(new Data{{}, std::move(avatar), std::move(nickname), std::move(fontColor)}) {}

    const QString &avatar() const { return _data->avatar; }
    const QString &nickname() const { return _data->nickname; }
    const QString &fontColor() const { return _data->fontColor; }

private:
    struct Data : QSharedData {
        QString avatar;
        QString nickname;
        QString fontColor;
    };
    QExplicitlySharedDataPointer<const Data> _data;
};

} // namespace chatdesk
