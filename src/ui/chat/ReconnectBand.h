#pragma once

#include <QWidget>

class QLabel;

namespace chatdesk {

// The band over the messages while the connection comes back by itself: a turning ring and the
// connection notice, so that the chat under it stays to be read and written in.
class ReconnectBand : public QWidget {
    Q_OBJECT
public:
    explicit ReconnectBand(QWidget *parent = nullptr);

    void setNotice(const QString &notice);
    QString notice() const;

private:
    QLabel *_notice;
};

} // namespace chatdesk
