#pragma once

#include "ui/players/ClipPlayer.h"
#include "ui/players/SoundPlayer.h"

#include <QUrl>

class QObject;

namespace chatdesk {

// What a clip page hears from its player, which lives in the multimedia module so that Qt
// Multimedia, and the sound and codec libraries with it, are loaded with the first clip or sound
// and not with the program.
class ClipPlayerHost {
public:
    // The clip cannot be fetched, decoded or played; `why` says which, in a sentence.
    virtual void clipFailed(const QString &why) = 0;

protected:
    ~ClipPlayerHost() = default;
};

// The module's entry points. A clip player plays `clip` when it is a web address.
using CreateClipPlayer = ClipPlayer *(*)(const QUrl &clip, ClipPlayerHost *host);
inline constexpr char createAudioClipPlayerSymbol[] = "chatdeskCreateAudioClipPlayer";
inline constexpr char createVideoClipPlayerSymbol[] = "chatdeskCreateVideoClipPlayer";
// A short sound, owned by `parent`.
using CreateMessageSound = SoundPlayer *(*)(const QUrl &sound, QObject *parent);
inline constexpr char createMessageSoundSymbol[] = "chatdeskCreateMessageSound";

} // namespace chatdesk
