#include "ui/media/WebEngineStart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <unistd.h>

namespace chatdesk {

namespace {

// QTWEBENGINE_CHROMIUM_FLAGS split as Qt WebEngine splits it: at spaces, with double quotes
// around parts that hold spaces.
QStringList splitFlags(const QString &flags) {
    QStringList parts;
    QString part;
    bool quoted = false;
    bool inPart = false;
    for (const QChar c : flags) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inPart = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inPart)
                parts.append(part);
            part.clear();
            inPart = false;
        } else {
            part += c;
            inPart = true;
        }
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

// Whether Chromium, given these arguments (the program's name first), runs without its sandbox.
// A switch starts with "--" or "-", may carry "=value", and none follows a bare "--".
bool hasNoSandboxSwitch(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QStringView argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return false;
        if (argument.startsWith(QLatin1String("--")))
            argument = argument.sliced(2);
        else if (argument.startsWith(QLatin1Char('-')))
            argument = argument.sliced(1);
        else
            continue;
        if (argument.left(argument.indexOf(QLatin1Char('='))) == QLatin1String("no-sandbox"))
            return true;
    }
    return false;
}

bool helperFound() {
    const QString helper = QStringLiteral("QtWebEngineProcess");
    const QString chosen = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isExecutable();
    for (const QString &folder : {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath),
                                  QCoreApplication::applicationDirPath()}) {
        if (QFileInfo(folder + QLatin1Char('/') + helper).isExecutable())
            return true;
    }
    return false;
}

} // namespace

WebEngineStart::Conditions WebEngineStart::current() {
    Conditions conditions;
    conditions.root = ::getuid() == 0;
    conditions.sandboxDisabled = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        conditions.chromiumFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    conditions.arguments = QCoreApplication::arguments();
    conditions.helperFound = helperFound();
    return conditions;
}

bool WebEngineStart::possible(const Conditions &conditions) {
    if (!conditions.helperFound)
        return false;
    // Run as root, Chromium ends the process at its first page unless its sandbox is off. The
    // sandbox stays on in this program: only the environment of the run may turn it off.
    if (!conditions.root || conditions.sandboxDisabled)
        return true;
    QStringList chromiumArguments = conditions.arguments.mid(0, 1);
    if (conditions.chromiumFlags) {
        chromiumArguments += splitFlags(*conditions.chromiumFlags);
    } else {
        const qsizetype start = conditions.arguments.indexOf(QStringLiteral("--webEngineArgs"));
        if (start >= 0)
            chromiumArguments += conditions.arguments.mid(start + 1);
    }
    return hasNoSandboxSwitch(chromiumArguments);
}

} // namespace chatdesk
