/*
 * Makes and deletes a bare QObject subclass in one place, so that its users hold only a QObject
 * pointer.
 */
#include "support/WithoutTypeInfo.h"

namespace {

class BareObject : public QObject {
public:
    bool event(QEvent *event) override { return QObject::event(event); }
};

} // namespace

void DeleteWithoutTypeInfo::operator()(QObject *object) const {
    delete static_cast<BareObject *>(object);
}

ObjectWithoutTypeInfo makeObjectWithoutTypeInfo() {
    return ObjectWithoutTypeInfo(new BareObject);
}
