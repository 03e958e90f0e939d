#pragma once

#include <QString>

#include <optional>

namespace chatdesk {

// The video id of a [youtube] entry, checked before it goes anywhere near the player: exactly 11
// of A-Z a-z 0-9 _ -, either as the whole text or taken from a YouTube address (watch?v=,
// youtu.be/, /embed/, /shorts/). Anything else is no id.
class YouTubeVideoId {
public:
    static std::optional<QString> fromText(const QString &text);
    static bool isValid(const QString &id);
};

} // namespace chatdesk
