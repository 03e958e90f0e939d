#include "Typingstate.h"

#include <stdexcept>

namespace chatdesk {

void Typingstate::setistyping(bool typing) {
    _istyping = typing;
    Q_EMIT changed();
}

QString Typingstate::username() const {
    if (!_username)
        throw std::logic_error("nobody has been named as typing yet");
    return *_username;
}

} // namespace chatdesk
