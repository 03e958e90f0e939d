#pragma once

#include <QSoundEffect>

namespace chatdesk {

// The sound of a new message. The sound is loaded when it is made; one wanted before it is
// loaded plays as soon as it is.
class MessageSound : public QSoundEffect {
    Q_OBJECT
public:
    MessageSound(const QUrl &source, QObject *parent);

    Q_INVOKABLE void playWhenReady();

private:
    bool _wanted = false;
};

} // namespace chatdesk
