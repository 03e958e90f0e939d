#include "ui/players/multimedia/ClipProbe.h"

#include <QNetworkReply>

namespace chatdesk {

ClipProbe::ClipProbe(const QUrl &clip, QObject *parent) : QObject(parent) {
    QNetworkRequest request(clip);
    // The head alone is wanted; a server that ignores the range is cut off after it anyway.
    request.setRawHeader("Range",
                         QByteArrayLiteral("bytes=0-") + QByteArray::number(headBytes - 1));
    _reply = _network.get(request);
    connect(_reply, &QNetworkReply::readyRead, this, &ClipProbe::read);
    connect(_reply, &QNetworkReply::finished, this, &ClipProbe::read);
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] { decide(false); });
    _deadline.start(timeoutMs);
}

ClipProbe::~ClipProbe() {
    if (_reply)
        _reply->abort();
}

void ClipProbe::read() {
    if (!_reply)
        return;
    const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (_reply->error() != QNetworkReply::NoError || status >= 300) {
        decide(false);
        return;
    }
    _head += _reply->read(headBytes - _head.size());
    if (_head.size() >= headBytes || _reply->isFinished())
        decide(startsAClip(_head));
}

void ClipProbe::decide(bool isClip) {
    if (!_reply)
        return;
    _deadline.stop();
    QNetworkReply *reply = std::exchange(_reply, nullptr);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    _head.clear();
    // Told from the event loop: the reply's own signal may be running still.
    QMetaObject::invokeMethod(
        this, [this, isClip] { Q_EMIT decided(isClip); }, Qt::QueuedConnection);
}

bool ClipProbe::startsAClip(const QByteArray &head) {
    const auto at = [&head](qsizetype offset, QByteArrayView signature) {
        return head.size() >= offset + signature.size() &&
               QByteArrayView(head).sliced(offset, signature.size()) == signature;
    };
    const auto byte = [&head](qsizetype offset) {
        return offset < head.size() ? quint8(head.at(offset)) : 0;
    };
    // ISO media (mp4, m4a, mov, 3gp): a box of one of these types comes first.
    for (const char *box : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        if (at(4, box))
            return true;
    }
    if (at(0, "\x1A\x45\xDF\xA3") || at(0, "OggS") || at(0, "fLaC") || at(0, "ID3") || at(0, "FLV"))
        return true;
    if (at(0, "RIFF") && (at(8, "WAVE") || at(8, "AVI ")))
        return true;
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        return true;
    // MPEG audio frames and AAC in ADTS start with eleven set bits.
    if (byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0)
        return true;
    // An MPEG transport stream: a sync byte every 188 bytes.
    if (byte(0) == 0x47 && byte(188) == 0x47)
        return true;
    // An MPEG program stream's pack header.
    return at(0, QByteArrayView("\x00\x00\x01\xBA", 4));
}

} // namespace chatdesk
