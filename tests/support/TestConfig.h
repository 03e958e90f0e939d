#pragma once

#include "core/AppConfig.h"

#include <QUrl>

// The configuration a test makes for itself: each test object has its own, and nothing of one
// test's addresses reaches the next.

// An address where nothing listens.
inline QUrl unreachableUrl() {
    return QUrl(QStringLiteral("http://127.0.0.1:1"));
}

// The site and the chat server both at `server`, a test's local server.
inline chatdesk::AppConfig configAt(const QUrl &server) {
    return chatdesk::AppConfig(server.toString(), server.toString());
}

// The site at `site`; the chat server's address leads nowhere, so that a screen that connects
// without a token shows where it went.
inline chatdesk::AppConfig siteConfig(const QUrl &site) {
    return chatdesk::AppConfig(site.toString(), unreachableUrl().toString());
}

// For a test that reaches neither the site nor the chat server.
inline chatdesk::AppConfig unreachableConfig() {
    return configAt(unreachableUrl());
}
