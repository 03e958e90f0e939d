#pragma once

#include "core/TextEditingValue.h"

#include <QObject>

namespace chatdesk {

// The message being typed, shared by the input bar and whatever fills it in (a nickname tap).
class TextEditingController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const TextEditingValue &value() const { return _value; }
    QString text() const { return _value.text; }
    void setValue(const TextEditingValue &value);
    void clear() { setValue({}); }

Q_SIGNALS:
    void changed();

private:
    TextEditingValue _value;
};

} // namespace chatdesk
