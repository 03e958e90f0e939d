#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

namespace chatdesk {

// The time text of an entry ("14:02"), as the server or the user's clock gave it. The messages
// of one minute carry the same text: copies share one record, and an entry holds a pointer
// rather than a whole string, which a room of thousands of entries feels.
class EntryTime {
public:
    EntryTime() = default;
    // Implicit, so that a time text reads as a time wherever an entry is made.
    EntryTime(QString text) : _data(text.isEmpty() ? nullptr : new Data{{}, std::move(text)}) {}
    EntryTime(const char *text) : EntryTime(QString::fromUtf8(text)) {}

    const QString &text() const {
        static const QString none;
        return _data ? _data->text : none;
    }

private:
    struct Data : QSharedData {
        QString text;
    };
    QExplicitlySharedDataPointer<const Data> _data;
};

} // namespace chatdesk
