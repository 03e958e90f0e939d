#pragma once

#include "core/EntryTime.h"
#include "core/Sender.h"

#include <QString>

namespace chatdesk {

enum class MediaKind { Picture, AudioClip, VideoClip, YouTube };

// An entry that opens a page of its own. `source` is the text between the message's tags as it
// came: the address of a picture or clip, or a YouTube id. The page checks it before any use.
template <MediaKind Kind> class MediaEntry {
public:
    static constexpr MediaKind kind = Kind;

    MediaEntry(Sender sender, QString source, EntryTime time)
        : _sender(std::move(sender)), _source(std::move(source)), _time(std::move(time)) {}

    const QString &avatar() const { return _sender.avatar(); }
    const QString &nickname() const { return _sender.nickname(); }
    const QString &source() const { return _source; }
    const QString &time() const { return _time.text(); }

private:
    Sender _sender;
    QString _source;
    EntryTime _time;
};

using PictureEntry = MediaEntry<MediaKind::Picture>;
using AudioClipEntry = MediaEntry<MediaKind::AudioClip>;
using VideoClipEntry = MediaEntry<MediaKind::VideoClip>;
using YouTubeEntry = MediaEntry<MediaKind::YouTube>;

} // namespace chatdesk
