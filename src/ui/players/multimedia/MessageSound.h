#pragma once

#include "ui/players/SoundPlayer.h"

#include <QSoundEffect>

namespace chatdesk {

// The sound of a new message. The sound is loaded when it is made; one wanted before it is
// loaded plays as soon as it is.
class MessageSound : public QSoundEffect, public SoundPlayer {
    Q_OBJECT
public:
    MessageSound(const QUrl &source, QObject *parent);

    void playWhenReady() override;

private:
    bool _wanted = false;
};

} // namespace chatdesk
