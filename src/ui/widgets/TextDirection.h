#pragma once

#include <QString>
#include <QTextOption>

namespace chatdesk {

// The direction a text from the chat (a message, a nickname, a room name) is read in: its own,
// taken from its first strong character as the input line takes it, whatever the window's
// direction is. A right-to-left text starts at the right edge of its place, its wrapped lines
// too, and its neutral characters ("!", digits at an end) fall where its reader expects them.
class TextDirection {
public:
    TextDirection() = delete;

    static Qt::LayoutDirection of(const QString &text);
    // A text layout's option for `text`: its direction, aligned at its own leading edge.
    static QTextOption layoutOption(const QString &text);
    // `name` set into a sentence of the program's own, so that its direction reorders none of
    // the words around it ("דני 2 has join the room..").
    static QString isolated(const QString &name);
};

} // namespace chatdesk
