/*
 * Keeps the typing flag and name; the flag's signal goes out on every call, even when nothing
 * changed.
 */
#include "core/TypingState.h"

#include <stdexcept>

namespace chatdesk {

void TypingState::setTyping(bool typing) {
    _isTyping = typing;
    Q_EMIT changed();
}

QString TypingState::username() const {
    if (!_username)
        throw std::logic_error("nobody has been named as typing yet");
    return *_username;
}

} // namespace chatdesk
