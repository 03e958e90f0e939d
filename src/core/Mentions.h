#pragma once

#include <QString>

namespace chatdesk {

// Whether `text` names `nickname` as a word of its own, in any case: "Ann, look" and "hi ANN!"
// name ann, "annual" and "joanne" do not. A nickname may hold characters that are not letters
// ("a.b", "[x]"), so the word is told by what stands beside it, not by a pattern of the nickname.
bool mentions(const QString &text, const QString &nickname);

} // namespace chatdesk
