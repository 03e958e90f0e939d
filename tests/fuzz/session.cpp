// One websocket text frame into a connected chat session: the Engine.IO and Socket.IO decoders,
// then whichever of the session's handlers the frame names. Each input gets a session of its own,
// opened, accepted and greeted as a real server does it, so that inputs never depend on each
// other.

#include "core/AppConfig.h"
#include "net/SocketIoClient.h"
#include "session/SessionContext.h"
#include "session/SharedState.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace chatdesk {

// Stands in for the websocket of an attempt: the client believes its transport has just opened,
// and no network is ever touched.
struct SocketIoFrameFeed {
    static void open(SocketIoClient &client) {
        client._attemptTimer.stop();
        client._state = SocketIoClient::State::Connecting;
    }
    static void receive(SocketIoClient &client, const QString &frame) { client.onTextFrame(frame); }
};

} // namespace chatdesk

using namespace chatdesk;

namespace {

class FuzzContext : public SessionContext {
public:
    // The session never reaches the addresses.
    SharedState state{
        AppConfig(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"))};

    SharedState &shared() override { return state; }
    void openUserActions(const QJsonObject &) override {}
    void showNotice(const QString &) override {}
};

const QString handshake =
    QStringLiteral(R"(0{"sid":"fuzz","upgrades":[],"pingInterval":25000,"pingTimeout":60000})");
const QString greeting = QStringLiteral(
    R"(42["private",{"public":{"nickname":"ann","connected":true,"uid":"u-ann","isreg":true,)"
    R"("avatar":"http://127.0.0.1/a.png","chanid":"main","channel":"Main"},)"
    R"("private":{"isAdmin":false,"isamod":false,"isaspy":false,"isstaff":false}}])");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    {
        FuzzContext context;
        ChatSession &session = context.state.session;
        InitOptions options;
        options.random = [] { return 0.5; };
        SocketIoClient &client = session.init(options);
        session.events(context);
        SocketIoFrameFeed::open(client);
        SocketIoFrameFeed::receive(client, handshake);
        SocketIoFrameFeed::receive(client, QStringLiteral("40"));
        SocketIoFrameFeed::receive(client, greeting);
        if (!client.isConnected() || !context.state.pool.hasRoom(QStringLiteral("main")))
            __builtin_trap();

        SocketIoFrameFeed::receive(
            client, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
        QCoreApplication::sendPostedEvents();
    }
    // What the session handed to the event loop to delete goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
