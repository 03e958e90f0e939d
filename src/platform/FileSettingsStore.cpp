#include "platform/FileSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace chatdesk {

namespace {

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerFolder = ownerOnly | QFile::ExeOwner;

void errorLine(const QString &line) {
    std::fprintf(stderr, "chatdesk: %s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

} // namespace

QString FileSettingsStore::standardPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/chatdesk/chatdesk.conf");
}

FileSettingsStore::FileSettingsStore(QString path) : _path(std::move(path)) {
    read();
}

void FileSettingsStore::read() {
    const QFileInfo file(_path);
    if (!file.exists())
        return;
    if (!file.isFile() || !file.isReadable()) {
        reportNonsense({});
        return;
    }
    QSettings settings(_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        reportNonsense({});
        return;
    }
    for (const QString &key : settings.allKeys())
        _values.insert(key, settings.value(key));
    _keeping = flag(QLatin1String(keepingKey), false);
    // What a file that no longer keeps still says is not the user's wish any more.
    if (!_keeping)
        _values.clear();
}

void FileSettingsStore::reportNonsense(const QString &key) const {
    if (_reported)
        return;
    _reported = true;
    errorLine(
        key.isEmpty()
            ? QStringLiteral("the settings in %1 cannot be read; the defaults are used").arg(_path)
            : QStringLiteral("the setting %1 in %2 makes no sense; the defaults are used")
                  .arg(key, _path));
}

QVariant FileSettingsStore::value(const QString &key) const {
    return _values.value(key);
}

bool FileSettingsStore::setValue(const QString &key, const QVariant &value) {
    _values.insert(key, value);
    return !_keeping || write();
}

bool FileSettingsStore::setKeeping(bool on) {
    _keeping = on;
    _values.insert(QLatin1String(keepingKey), on);
    // Turned off, the file says so, or the next start would remember again.
    return QFileInfo::exists(_path) || on ? write() : true;
}

bool FileSettingsStore::forget() {
    _keeping = false;
    _values.clear();
    return !QFileInfo::exists(_path) || QFile::remove(_path);
}

// The whole file anew each time: it is small, and what is held is what it must say.
bool FileSettingsStore::write() {
    const QString folder = QFileInfo(_path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, ownerFolder);
    // Made 0600 before anything is in it: QSettings saves through a new file that takes the
    // permissions of the one it replaces.
    if (!QFileInfo::exists(_path)) {
        QFile made(_path);
        if (!made.open(QIODevice::WriteOnly, ownerOnly))
            return false;
    }
    QSettings settings(_path, QSettings::IniFormat);
    settings.clear();
    for (auto it = _values.cbegin(); it != _values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    QFile::setPermissions(_path, ownerOnly);
    return settings.status() == QSettings::NoError;
}

} // namespace chatdesk
