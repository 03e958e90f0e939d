#pragma once

#include <QObject>

class QSocketNotifier;

namespace chatdesk {

// Ends the program through its event loop on SIGTERM, SIGINT and SIGHUP, as a desktop that logs
// out sends them: the window keeps its geometry and the logs are written out, where the default
// would end the process on the spot.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    QSocketNotifier *_notifier = nullptr;
};

} // namespace chatdesk
