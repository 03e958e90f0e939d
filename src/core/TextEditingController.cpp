/*
 * Announces a new text or selection; setting an equal value emits nothing, so a listener may write
 * it back without looping.
 */
#include "core/TextEditingController.h"

namespace chatdesk {

void TextEditingController::setValue(const TextEditingValue &value) {
    if (value == _value)
        return;
    _value = value;
    Q_EMIT changed();
}

} // namespace chatdesk
