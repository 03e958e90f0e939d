#include "platform/ProcessRestarter.h"

#include "core/Diagnostics.h"

#include <QProcess>

namespace chatdesk {

ProcessRestarter::ProcessRestarter(QString program, std::function<void()> end)
    : _program(std::move(program)), _end(std::move(end)) {}

void ProcessRestarter::restart() {
    if (_beforeStart)
        _beforeStart();
    QProcess process;
    process.setProgram(_program);
    process.setArguments({});
    if (!process.startDetached()) {
        // A diagnostic line, kept word for word as those who read it know it.
        diagnosticLine(QStringLiteral("Restart failed: ") + process.errorString());
        return;
    }
    _end();
}

} // namespace chatdesk
