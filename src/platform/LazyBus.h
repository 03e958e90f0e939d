#pragma once

#include <QDBusConnection>

#include <functional>
#include <optional>

namespace chatdesk {

// A D-Bus connection made when it is first used. Reaching the session bus loads the D-Bus
// library and waits for the bus, or for a bus to be started where there is none: the program
// does not do that before its window shows.
class LazyBus {
public:
    using Connect = std::function<QDBusConnection()>;

    // The session bus, reached on first use.
    LazyBus() : LazyBus(Connect(&QDBusConnection::sessionBus)) {}
    explicit LazyBus(Connect connect) : _connect(std::move(connect)) {}
    // A connection made already.
    LazyBus(QDBusConnection bus) : _bus(std::move(bus)) {}

    QDBusConnection &operator*() {
        if (!_bus)
            _bus = _connect();
        return *_bus;
    }
    QDBusConnection *operator->() { return &**this; }

private:
    Connect _connect;
    std::optional<QDBusConnection> _bus;
};

} // namespace chatdesk
