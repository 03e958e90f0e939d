/*
 * Keeps one audio clip's sender, address and time together, with getters but no setters; avatar
 * and nickname are read through the stored sender.
 */
#pragma once

#include "Sender.h"

#include <QString>

namespace chatdesk {

class AudioClipEntry {
public:
    // Delegates to the constructor below, whose order differs: here the address comes before the
    // sender's two strings.
    AudioClipEntry(QString audioUrl, QString avatar, QString nickname, QString time)
        : AudioClipEntry(Sender(std::move(avatar), std::move(nickname)), std::move(audioUrl),
                         std::move(time)) {}
    AudioClipEntry(Sender sender, QString audioUrl, QString time)
        : _sender(std::move(sender)), _audioUrl(std::move(audioUrl)), _time(std::move(time)) {}

    const QString &avatar() const { return _sender.avatar(); }
    const QString &nickname() const { return _sender.nickname(); }
    const QString &audioUrl() const { return _audioUrl; }
    const QString &time() const { return _time; }

private:
    Sender _sender;
    QString _audioUrl;
    QString _time;
};

} // namespace chatdesk
