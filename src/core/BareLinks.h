#pragma once

#include <QList>
#include <QString>

namespace chatdesk {

// An address written as plain text in a message, as a range of that text.
struct BareLink {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const BareLink &) const = default;
};

// The http and https addresses written in `text`, in order. An address starts at "http://" or
// "https://" (any letter case) that does not follow a letter or digit, and runs to a space or a
// character no address holds unescaped (< > " `, and [ past the host's start). Punctuation that
// ends a sentence around it is not part of it ("see https://a.org." and "(https://a.org)" link
// "https://a.org"), but a closing bracket that closes one opened within the address is
// ("https://w.org/A_(b)"). What is left must be a valid address with a host; nothing of any other
// scheme is ever a link.
QList<BareLink> bareLinks(const QString &text);

} // namespace chatdesk
