#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

namespace chatdesk {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "chatdesk.instance", QtWarningMsg)

constexpr int handOverWaitMs = 1000;
// A caller that says nothing is not one of ours.
constexpr int requestWaitMs = 2000;
// Anything longer than the one request is not it; nothing more is read.
constexpr qint64 requestBytes = 64;

QByteArray requestLine() {
    return QByteArray(SingleInstance::showRequest) + '\n';
}

} // namespace

QString SingleInstance::standardPath(const QString &site) {
    // A hash: the site's address holds characters a file name should not, and the name must
    // stay short (a socket's path has about a hundred bytes).
    const QByteArray id =
        QCryptographicHash::hash(site.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/chatdesk-") + QString::fromLatin1(id);
}

SingleInstance::SingleInstance(QString path, QObject *parent)
    : QObject(parent), _path(std::move(path)) {}

SingleInstance::~SingleInstance() {
    release();
}

bool SingleInstance::handOver() {
    QLocalSocket socket;
    socket.connectToServer(_path);
    if (!socket.waitForConnected(handOverWaitMs))
        return false;
    socket.write(requestLine());
    if (!socket.waitForBytesWritten(handOverWaitMs))
        return false;
    // The first instance closes once it has read the request.
    socket.waitForDisconnected(handOverWaitMs);
    return true;
}

bool SingleInstance::listen() {
    if (_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(_path)) {
        // No instance answered handOver(), so a socket file there is a crashed run's.
        if (server->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(_path);
            server->listen(_path);
        }
    }
    if (!server->isListening()) {
        qCWarning(instanceLog) << "no single instance:" << server->errorString();
        delete server;
        return false;
    }
    _server = server;
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::release() {
    if (!_server)
        return;
    _server->close();
    delete _server;
    _server = nullptr;
}

void SingleInstance::accept() {
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(requestWaitMs, socket, &QLocalSocket::disconnectFromServer);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < requestBytes)
                return;
            const QByteArray line = socket->readLine(requestBytes);
            if (line == requestLine())
                Q_EMIT showRequested();
            socket->disconnectFromServer();
        });
    }
}

} // namespace chatdesk
