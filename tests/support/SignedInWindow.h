#pragma once

// The program's window, shown and signed in as the login screen does once the site accepts the
// user. Header only: the programs that use it link the interface.

#include "support/DevServer.h"
#include "ui/login/LoginScreen.h"
#include "ui/window/MainWindow.h"

#include <QTest>

// Says what went wrong, if anything did.
inline const char *showSignedIn(chatdesk::MainWindow &window, DevServer &server,
                                const QString &nickname) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        return "the window did not show";
    auto *login = window.findChild<chatdesk::LoginScreen *>();
    if (!login)
        return "no login screen";
    emit login->signedIn(server.issueToken(nickname));
    if (!QTest::qWaitFor([&] { return window.shared().pool.online(); }, 10000))
        return "chatdesk was not greeted";
    return nullptr;
}
