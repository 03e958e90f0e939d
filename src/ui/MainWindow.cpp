/*
 * Builds the window around a navigator with the login screen at the bottom; a sign-in pushes a
 * chat that borrows the window's shared state and services.
 */
#include "Home.h"

#include "Chat.h"
#include "Login.h"
#include "Navigator.h"
#include "SnackbarHost.h"

#include <QVBoxLayout>

namespace chatdesk {

Home::Home(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *login = new Login(_launcher);
    _navigator = new Navigator(login);
    layout->addWidget(_navigator);
    _snackbars = new SnackbarHost(this);
    connect(login, &Login::signedIn, this, &Home::pushChat);
    resize(1100, 760);
}

// The screens hold references to the shared objects: they go first.
Home::~Home() {
    // Left to QWidget, children would die only after this class's members, too late for screens
    // that refer to them.
    delete _navigator;
    delete _snackbars;
}

void Home::pushChat(const QString &token) {
    auto *chat = new Chat(token, _shared, {_images, _launcher, *_snackbars, _wakeLock, _restarter});
    _navigator->push(chat, chat->appBar(), chat->leaveGuard());
}

} // namespace chatdesk
