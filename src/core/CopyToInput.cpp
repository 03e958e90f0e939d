#include "core/CopyToInput.h"

namespace chatdesk {

TextEditingValue copyToInput(const QString &text) {
    // Positions count UTF-16 units, so the text's length lies after a final surrogate pair
    // rather than between its halves.
    const int end = int(text.size());
    return TextEditingValue{text, end, end};
}

} // namespace chatdesk
