#pragma once

#include <QUrl>

class QObject;
class QWidget;

namespace chatdesk {

// What a clip page hears from its player, which lives in the multimedia module so that Qt
// Multimedia, and the sound and codec libraries with it, are loaded with the first clip or sound
// and not with the program.
class ClipPlayerHost {
public:
    // The clip cannot be fetched, decoded or played.
    virtual void clipFailed() = 0;

protected:
    ~ClipPlayerHost() = default;
};

// The module's entry points. A clip player plays `clip` when it is a web address, and answers
// the invokable methods "togglePlaying()" and "stop()" (which also leaves the full screen).
using CreateClipPlayer = QWidget *(*)(const QUrl &clip, ClipPlayerHost *host);
inline constexpr char createAudioClipPlayerSymbol[] = "chatdeskCreateAudioClipPlayer";
inline constexpr char createVideoClipPlayerSymbol[] = "chatdeskCreateVideoClipPlayer";
// A short sound that answers the invokable method "playWhenReady()".
using CreateMessageSound = QObject *(*)(const QUrl &sound, QObject *parent);
inline constexpr char createMessageSoundSymbol[] = "chatdeskCreateMessageSound";

} // namespace chatdesk
