#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace chatdesk {

// One program per user and site: the first start listens on a local socket in the user's
// runtime folder, a later one hands over to it and ends. The first acts on one request, "show
// yourself", and on nothing else that arrives.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a later start sends; anything else is dropped.
    static constexpr const char *showRequest = "show yourself";

    // The socket for `site` in $XDG_RUNTIME_DIR (a folder 0700 of the user's alone).
    static QString standardPath(const QString &site);

    explicit SingleInstance(QString path, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when an instance was there and was asked to show itself: this one should end. Waits
    // at most a second, before any window is made.
    bool handOver();
    // Starts answering later starts, taking over a socket a crashed run left. False when it
    // cannot (no runtime folder): this instance then runs alone.
    bool listen();
    // Stops answering, so that a new instance of the program can take over (a restart).
    void release();

    const QString &path() const { return _path; }

Q_SIGNALS:
    void showRequested();

private:
    void accept();

    QString _path;
    QLocalServer *_server = nullptr;
};

} // namespace chatdesk
