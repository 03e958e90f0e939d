#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace chatdesk {

// Looks at the first bytes an address serves before the media backend is pointed at it. The
// backend decodes whatever it finds, pictures included: a huge picture posted as a clip kept its
// decoder, and with it the window, busy for many seconds. Only the known audio and video
// containers pass; a body that does not start within the time limit is no clip either.
class ClipProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int timeoutMs = 15000;
    // Enough for every signature looked for.
    static constexpr int headBytes = 192;

    // Starts at once; `decided` comes once, from the event loop.
    ClipProbe(const QUrl &clip, QObject *parent);
    ~ClipProbe() override;

    // Whether `head`, the first bytes of a file, begin an audio or video container.
    static bool startsAClip(const QByteArray &head);

Q_SIGNALS:
    void decided(bool isClip);

private:
    void read();
    void decide(bool isClip);

    QNetworkAccessManager _network;
    QNetworkReply *_reply = nullptr;
    QByteArray _head;
    QTimer _deadline;
};

} // namespace chatdesk
