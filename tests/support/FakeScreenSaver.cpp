/*
 * Hands out rising cookies, the first being 7, and announces each change after updating its lists.
 */
#include "support/FakeScreenSaver.h"

bool FakeScreenSaver::serve(QDBusConnection bus) {
    // The object is registered before the name, so a caller who sees the service appear can
    // already reach it.
    return bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

uint FakeScreenSaver::Inhibit(const QString &application, const QString &) {
    const uint cookie = _next++;
    held.append(cookie);
    applications.append(application);
    emit inhibited(cookie);
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie) {
    held.removeOne(cookie);
    emit released(cookie);
}
