#pragma once

#include "core/TextEditingValue.h"

namespace chatdesk {

// The input value that puts `text` in the message input with the caret after its last
// character and nothing selected.
TextEditingValue copyToInput(const QString &text);

} // namespace chatdesk
