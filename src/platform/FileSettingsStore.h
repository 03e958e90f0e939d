#pragma once

#include "platform/SettingsStore.h"

#include <QVariantMap>

namespace chatdesk {

// The settings in one INI file, by default in the standard place
// ($XDG_CONFIG_HOME/chatdesk/chatdesk.conf). The file is read once, when the store is made, and
// written at each change while keeping; it is 0600 in a folder 0700. A file that cannot be read
// or holds nonsense gives the defaults and one line on standard error.
class FileSettingsStore : public SettingsStore {
public:
    static constexpr const char *keepingKey = "rememberMe";

    static QString standardPath();

    explicit FileSettingsStore(QString path = standardPath());

    const QString &path() const { return _path; }

    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool keeping() const override { return _keeping; }
    bool setKeeping(bool on) override;
    bool forget() override;
    void reportNonsense(const QString &key) const override;

private:
    void read();
    bool write();

    QString _path;
    QVariantMap _values;
    bool _keeping = false;
    // One line for the whole run, however many values are wrong.
    mutable bool _reported = false;
};

} // namespace chatdesk
