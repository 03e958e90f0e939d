#pragma once

#include "platform/Restarter.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace chatdesk {

// Starts the program's own executable anew, without arguments, and ends this instance.
class ProcessRestarter : public Restarter {
public:
    // `end` stops this instance once the new one runs. It must not be refusable: a window that
    // asks before it closes would otherwise keep the old instance alive beside the new one.
    explicit ProcessRestarter(
        QString program = QCoreApplication::applicationFilePath(),
        std::function<void()> end = [] { QCoreApplication::exit(0); });

    void restart() override;
    // Runs just before the new instance starts, so that it finds what this one leaves for it.
    void setBeforeStart(std::function<void()> beforeStart) {
        _beforeStart = std::move(beforeStart);
    }

private:
    QString _program;
    std::function<void()> _end;
    std::function<void()> _beforeStart;
};

} // namespace chatdesk
