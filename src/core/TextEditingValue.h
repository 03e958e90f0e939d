#pragma once

#include <QString>

namespace chatdesk {

// Text being edited with its selection, in UTF-16 positions; a collapsed selection is the caret.
struct TextEditingValue {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;

    bool operator==(const TextEditingValue &) const = default;
};

} // namespace chatdesk
