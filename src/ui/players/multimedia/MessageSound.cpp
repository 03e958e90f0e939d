/*
 * Plays a sound as soon as it is loaded: an earlier request is kept in a flag that the status
 * signal clears on playing, so several early requests give one sound.
 */
#include "ui/players/multimedia/MessageSound.h"

namespace chatdesk {

MessageSound::MessageSound(const QUrl &source, QObject *parent) : QSoundEffect(parent) {
    // Connected before setSource(), so no status change is missed.
    connect(this, &QSoundEffect::statusChanged, this, [this] {
        if (status() == QSoundEffect::Ready && _wanted) {
            _wanted = false;
            play();
        }
    });
    setSource(source);
}

void MessageSound::playWhenReady() {
    if (status() == QSoundEffect::Ready)
        play();
    else
        _wanted = true;
}

} // namespace chatdesk

extern "C" Q_DECL_EXPORT chatdesk::SoundPlayer *chatdeskCreateMessageSound(const QUrl &sound,
                                                                           QObject *parent) {
    return new chatdesk::MessageSound(sound, parent);
}
