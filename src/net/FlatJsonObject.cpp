#include "net/FlatJsonObject.h"

namespace chatdesk {

namespace {

// Numbers are only skipped, never read; a long one might be out of a parser's range, so such
// text goes to the full parser.
constexpr qsizetype maxNumberLength = 15;

// Qt's parser drops this character where a text starts with it, taking it for a byte order mark.
constexpr char16_t byteOrderMark = 0xfeff;

bool same(QStringView a, QStringView b) {
    return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The character of the escape starting after a backslash at `at`, and its length; none for an
// escape JSON does not have, an escaped surrogate, or an escaped NUL.
std::optional<std::pair<char16_t, qsizetype>> escape(QStringView written, qsizetype at) {
    if (at >= written.size())
        return std::nullopt;
    switch (written[at].unicode()) {
    case u'"':
        return std::pair{u'"', 1};
    case u'\\':
        return std::pair{u'\\', 1};
    case u'/':
        return std::pair{u'/', 1};
    case u'b':
        return std::pair{u'\b', 1};
    case u'f':
        return std::pair{u'\f', 1};
    case u'n':
        return std::pair{u'\n', 1};
    case u'r':
        return std::pair{u'\r', 1};
    case u't':
        return std::pair{u'\t', 1};
    case u'u':
        break;
    default:
        return std::nullopt;
    }
    if (at + 5 > written.size())
        return std::nullopt;
    char16_t code = 0;
    for (qsizetype i = at + 1; i < at + 5; ++i) {
        const int digit = hexDigit(written[i].unicode());
        if (digit < 0)
            return std::nullopt;
        code = char16_t(code * 16 + digit);
    }
    if (code == 0 || code == byteOrderMark || QChar::isSurrogate(code))
        return std::nullopt;
    return std::pair{code, 5};
}

} // namespace

QString JsonText::toString() const {
    if (!_escaped)
        return _written.toString();
    QString out;
    out.reserve(_written.size());
    for (qsizetype at = 0; at < _written.size();) {
        if (_written[at] != u'\\') {
            out += _written[at++];
            continue;
        }
        // Checked when read.
        const auto [c, length] = *escape(_written, at + 1);
        out += QChar(c);
        at += 1 + length;
    }
    return out;
}

bool JsonText::operator==(const QString &other) const {
    return _escaped ? toString() == other : same(_written, other);
}

class FlatJsonObject::Reader {
public:
    explicit Reader(QStringView json) : _json(json), _at(json.utf16()), _end(_at + json.size()) {}

    bool atEnd() const { return _at == _end; }
    bool take(char16_t c) {
        if (_at != _end && *_at == c) {
            ++_at;
            return true;
        }
        return false;
    }

    // A text or key after its opening quote, up to and with the closing quote. Refuses what
    // JSON forbids in a text (control characters, a surrogate without its partner), what a
    // parser may read otherwise (escaped surrogates and NULs), and escapes where `escapes` is
    // false.
    bool text(QStringView &written, bool &escaped, bool escapes) {
        const char16_t *start = _at;
        escaped = false;
        while (_at != _end) {
            const char16_t c = *_at;
            if (c >= 0x20 && c != u'"' && c != u'\\' && (c & 0xf800) != 0xd800 &&
                c != byteOrderMark) {
                ++_at;
                continue;
            }
            if (c == u'"') {
                written = QStringView(start, _at - start);
                ++_at;
                return true;
            }
            if (c == u'\\') {
                if (!escapes)
                    return false;
                const auto found = escape(_json, _at - _json.utf16() + 1);
                if (!found)
                    return false;
                escaped = true;
                _at += 1 + found->second;
                continue;
            }
            if (QChar::isHighSurrogate(c) && _at + 1 != _end && QChar::isLowSurrogate(_at[1])) {
                _at += 2;
                continue;
            }
            return false;
        }
        return false;
    }

    bool literal(QStringView word) {
        if (_end - _at < word.size() || !same(QStringView(_at, word.size()), word))
            return false;
        _at += word.size();
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?, no exponent.
    bool number() {
        const char16_t *start = _at;
        take(u'-');
        if (!take(u'0')) {
            if (!digits())
                return false;
        }
        if (take(u'.') && !digits())
            return false;
        return _at - start <= maxNumberLength;
    }

private:
    bool digits() {
        const char16_t *start = _at;
        while (_at != _end && *_at >= u'0' && *_at <= u'9')
            ++_at;
        return _at != start;
    }

    QStringView _json;
    const char16_t *_at;
    const char16_t *_end;
};

bool FlatJsonObject::read(QStringView json) {
    _members.clear();
    Reader reader(json);
    return reader.take(u'{') && readMembers(reader, false, QStringView()) && reader.atEnd();
}

// The members of an object after its opening brace, up to and with its closing brace. An
// object inside the top one has the key it sits under as `enclosing`.
bool FlatJsonObject::readMembers(Reader &reader, bool nested, QStringView enclosing) {
    if (reader.take(u'}'))
        return true;
    while (true) {
        Member member{enclosing, {}, {}, nested, false, false};
        bool keyEscaped = false;
        if (!reader.take(u'"') || !reader.text(member.key, keyEscaped, false) || !reader.take(u':'))
            return false;
        if (reader.take(u'"')) {
            if (!reader.text(member.written, member.escaped, true))
                return false;
            member.isText = true;
            _members.append(member);
        } else if (!nested && reader.take(u'{')) {
            _members.append(member);
            if (!readMembers(reader, true, member.key))
                return false;
        } else if (reader.literal(u"true") || reader.literal(u"false") || reader.literal(u"null") ||
                   reader.number()) {
            _members.append(member);
        } else {
            return false;
        }
        if (reader.take(u'}'))
            return true;
        if (!reader.take(u','))
            return false;
    }
}

const FlatJsonObject::Member *FlatJsonObject::findOnce(bool nested, QStringView object,
                                                       QStringView key) const {
    const Member *found = nullptr;
    for (const Member &member : _members) {
        if (member.nested == nested && same(member.key, key) &&
            (!nested || same(member.object, object))) {
            if (found)
                return nullptr;
            found = &member;
        }
    }
    return found;
}

std::optional<JsonText> FlatJsonObject::text(QStringView key) const {
    const Member *member = findOnce(false, QStringView(), key);
    if (!member || !member->isText)
        return std::nullopt;
    return JsonText(member->written, member->escaped);
}

std::optional<JsonText> FlatJsonObject::text(QStringView objectKey, QStringView key) const {
    // The object itself must be there once, or its members might belong to two of them.
    const Member *object = findOnce(false, QStringView(), objectKey);
    if (!object || object->isText)
        return std::nullopt;
    const Member *member = findOnce(true, objectKey, key);
    if (!member || !member->isText)
        return std::nullopt;
    return JsonText(member->written, member->escaped);
}

} // namespace chatdesk
