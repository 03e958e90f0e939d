/*
 * Walks through sent messages, newest at index 0, where position -1 stands for the text being
 * typed; add ends a walk, and older begins one only from an empty input.
 */
#include "core/SentHistory.h"

namespace chatdesk {

void SentHistory::add(const QString &text) {
    _walking = false;
    _position = -1;
    _typed.clear();
    if (text.isEmpty() || (!_messages.isEmpty() && _messages.first() == text))
        return;
    _messages.prepend(text);
    if (_messages.size() > maxMessages)
        _messages.resize(maxMessages);
}

std::optional<QString> SentHistory::older(const QString &typed) {
    if (_position + 1 >= _messages.size())
        return std::nullopt;
    if (!_walking) {
        if (!typed.isEmpty())
            return std::nullopt;
        _walking = true;
        _typed.clear();
    }
    return _messages.at(++_position);
}

std::optional<QString> SentHistory::newer() {
    if (!_walking || _position < 0)
        return std::nullopt;
    if (--_position < 0)
        return _typed;
    return _messages.at(_position);
}

void SentHistory::edited(const QString &text) {
    if (!_walking)
        return;
    _typed = text;
    // The next call of older starts from the newest message again, and newer after it returns this
    // edited text.
    _position = -1;
}

} // namespace chatdesk
