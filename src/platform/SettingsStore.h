#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace chatdesk {

// What the user asked the program to keep across runs: switches, sizes, the window's place.
// Values are always held for the run; they reach the disk only while the store is keeping, which
// the user turns on with "Remember me". A screen sets its value either way, and the store decides.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // An invalid value when nothing is held under `key`.
    virtual QVariant value(const QString &key) const = 0;
    // False when the value was to be kept and could not be written; it is held for the run.
    virtual bool setValue(const QString &key, const QVariant &value) = 0;

    virtual bool keeping() const = 0;
    // Turned on, every value held so far is written; turned off, nothing more is.
    virtual bool setKeeping(bool on) = 0;
    // Removes what was kept on disk, and stops keeping. False when it could not.
    virtual bool forget() = 0;

    // Typed reads that take a value of another kind for the default, and say so once (a file
    // edited by hand or by another version of the program must not decide what the program does).
    bool flag(const QString &key, bool fallback) const;
    QString text(const QString &key) const;
    QByteArray bytes(const QString &key) const;

    // Says, once for the run, that the value under `key` could not be used: the typed reads call
    // it for a value of another kind, a reader that finds the value itself wrong calls it too.
    virtual void reportNonsense(const QString &key) const = 0;

private:
    // The value held under `key` when it is of that kind; else none, and said so.
    QVariant ofKind(const QString &key, QMetaType::Type kind) const;
};

} // namespace chatdesk
