#include "support/WithoutTypeInfo.h"

namespace {

class BareObject : public QObject {
public:
    bool event(QEvent *event) override { return QObject::event(event); }
};

} // namespace

std::unique_ptr<QObject> makeObjectWithoutTypeInfo() {
    return std::make_unique<BareObject>();
}
