#include "ProcessRestarter.h"

#include "Diagnostics.h"

#include <QProcess>

namespace chatdesk {

ProcessRestarter::ProcessRestarter(QString program, std::function<void()> end)
    : _program(std::move(program)), _end(std::move(end)) {}

void ProcessRestarter::restart() {
    QProcess process;
    process.setProgram(_program);
    process.setArguments({});
    if (!process.startDetached()) {
        diagnosticLine(QStringLiteral("Restart failed: ") + process.errorString());
        return;
    }
    _end();
}

} // namespace chatdesk
