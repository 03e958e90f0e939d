#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace chatdesk {

// A text as written in JSON, between its quotes; its escapes were checked when it was read.
class JsonText {
public:
    JsonText(QStringView written, bool escaped) : _written(written), _escaped(escaped) {}

    // The text with its escapes resolved.
    QString toString() const;
    // Compares without copying the text out when it has no escapes.
    bool operator==(const QString &other) const;

private:
    QStringView _written;
    bool _escaped;
};

// A quick, strict reader for the usual shape of the busiest events' data: one JSON object whose
// values are texts, numbers, booleans, nulls, or objects of those, written without whitespace
// as servers write JSON. It takes only valid JSON and reads every text exactly as a JSON parser
// does; whatever it does not read this way (arrays, deeper objects, whitespace, control
// characters, escaped surrogates or NULs, U+FEFF, keys with escapes, long numbers) it refuses, and
// the caller hands the text to a full parser instead. A key written twice reads as missing: which
// of the two counts is a parser's own business.
//
// Texts and keys are views into the text read: the object must not outlive it.
class FlatJsonObject {
public:
    // False when the text is refused; the object is then not to be used.
    bool read(QStringView json);

    // The text under `key`; none when the key is missing, repeated, or holds something else.
    std::optional<JsonText> text(QStringView key) const;
    // The same in the object under `objectKey`.
    std::optional<JsonText> text(QStringView objectKey, QStringView key) const;

private:
    class Reader;
    struct Member {
        QStringView object; // the key of the enclosing object; empty at the top
        QStringView key;
        QStringView written; // a text's, between its quotes
        bool nested;         // inside the object under `object`
        bool isText;
        bool escaped;
    };

    bool readMembers(Reader &reader, bool nested, QStringView enclosing);
    const Member *findOnce(bool nested, QStringView object, QStringView key) const;

    QVarLengthArray<Member, 16> _members;
};

} // namespace chatdesk
