#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

// The screen saver's inhibition interface, served by the test on its own bus connection.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Registers the service on `bus`; false when the bus refused it.
    bool serve(QDBusConnection bus);

    // Cookies handed out and not released yet.
    QList<uint> held;
    QStringList applications;

public slots:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);

signals:
    void inhibited(uint cookie);
    void released(uint cookie);

private:
    uint _next = 7;
};
