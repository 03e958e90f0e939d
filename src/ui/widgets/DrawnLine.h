#pragma once

#include <QString>

namespace chatdesk {

// More characters than any one-line place in the window can show: past them a name is cut
// before it is measured, so that a name of 100,000 characters costs what a long one does.
constexpr qsizetype maxDrawnLineCharacters = 300;

inline QString drawnLine(const QString &text) {
    return text.size() <= maxDrawnLineCharacters ? text : text.left(maxDrawnLineCharacters);
}

} // namespace chatdesk
