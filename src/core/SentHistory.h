#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace chatdesk {

// The messages the user sent, newest first, across every room, and where Up and Down have walked
// to in them. A walk starts from an empty input, as Up always did; what the user types during the
// walk is kept as the line below the newest message, which Down comes back to.
class SentHistory {
public:
    // Enough for a day's chatting; the oldest go first.
    static constexpr qsizetype maxMessages = 100;

    // A message sent; the same text twice in a row is kept once. Ends the walk.
    void add(const QString &text);
    const QStringList &messages() const { return _messages; }

    // Up with `typed` in the input: the next older message, or nothing when there is none or
    // when a walk would start from an input that is not empty.
    std::optional<QString> older(const QString &typed);
    // Down: the next newer message, then the typed line, then nothing.
    std::optional<QString> newer();
    // The user edited the input: during a walk the text becomes the line Down comes back to, and
    // the next Up starts again from the newest message.
    void edited(const QString &text);
    bool walking() const { return _walking; }

private:
    QStringList _messages;
    bool _walking = false;
    // The message on show, as an index into _messages; -1 when the input holds the typed line.
    qsizetype _position = -1;
    QString _typed;
};

} // namespace chatdesk
