#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace chatdesk {

// What the player page and the program say to each other over the web channel. The video id
// and the player's settings reach the page as data, never as text pasted into the page.
class YouTubeBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString videoId READ videoId CONSTANT)
    Q_PROPERTY(QString apiUrl READ apiUrl CONSTANT)
    Q_PROPERTY(QVariantMap playerVars READ playerVars CONSTANT)
public:
    YouTubeBridge(QString videoId, QString apiUrl, QObject *parent = nullptr);

    QString videoId() const { return _videoId; }
    QString apiUrl() const { return _apiUrl; }
    // Autoplay off, captions on in English, start at 0, controls shown, no loop, not muted.
    static QVariantMap playerVars();

public Q_SLOTS:
    void playerReady();
    void playerError(int code);
    void apiUnreachable();

Q_SIGNALS:
    void ready();
    void error(int code);
    void unreachable();

private:
    QString _videoId;
    QString _apiUrl;
};

} // namespace chatdesk
