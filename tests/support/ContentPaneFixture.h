#pragma once

// What the message pane's tests share: a member signed in to the room "lobby", the objects a pane
// works on, and where a text entry's characters lie on the view. Header only: the tests that use
// it link the interface.

#include "session/SharedState.h"
#include "support/TestConfig.h"
#include "ui/content/ContentPane.h"
#include "ui/content/EntryMessageLine.h"
#include "ui/content/EntryRow.h"
#include "ui/content/EntryTextCache.h"
#include "ui/content/FittedLines.h"
#include "ui/services/ImageCache.h"
#include "ui/widgets/SnackbarHost.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include "support/RecordingLauncher.h"

// An ordinary member, "me", neither staff nor admin, in the room "lobby".
inline QJsonObject memberInLobby() {
    return QJsonObject{
        {"public", QJsonObject{{"nickname", "me"},
                               {"connected", true},
                               {"uid", "u-me"},
                               {"isreg", true},
                               {"avatar", ""},
                               {"chanid", "lobby"},
                               {"channel", "Lobby"}}},
        {"private",
         QJsonObject{{"isAdmin", false}, {"isamod", false}, {"isaspy", false}, {"isstaff", false}}},
    };
}

inline chatdesk::TextMessage textMessage(const QString &nickname, const QString &msg,
                                         bool hyperlink = false) {
    return chatdesk::TextMessage(QString(), nickname, msg, QStringLiteral("09:00"), QString(),
                                 hyperlink);
}

// The member signed in, the room "lobby" made, and what a pane is made with; the test makes the
// pane and lays out `window` as it needs.
struct ContentPaneFixture {
    QTemporaryDir disk;
    chatdesk::SharedState shared{unreachableConfig()};
    chatdesk::ImageCache images{disk.path()};
    RecordingLauncher launcher;
    QWidget window;
    chatdesk::SnackbarHost snackbars{&window};

    ContentPaneFixture() {
        shared.user.setData(memberInLobby());
        shared.pool.createRoom(QStringLiteral("Lobby"), QStringLiteral("lobby"));
    }
    void add(const chatdesk::ChatEntry &entry, const QString &room = QStringLiteral("lobby")) {
        shared.pool.addEntry(room, entry);
    }
    const chatdesk::ChatEntry &entry(int index) const {
        return shared.pool.entries(QStringLiteral("lobby"))[size_t(index)];
    }

    // Where characters [position, position + length) of the text entry `index` of the room on
    // view lie in `pane`'s viewport, a rectangle per line, laid out as the pane lays them out.
    QList<QRectF> textRects(chatdesk::ContentPane *pane, int index, qsizetype position,
                            qsizetype length) const {
        const QRect row = pane->entryRect(index);
        const auto &message = std::get<chatdesk::TextMessage>(entry(index));
        const chatdesk::EntryStyle style;
        chatdesk::EntryTextCache layouts;
        chatdesk::FittedLines fitted;
        const chatdesk::EntryMessageLine line(message, style, layouts);
        const chatdesk::EntryRow layout(message.avatar(), message.nickname(), message.time(), line,
                                        row.width(), style, fitted);
        QList<QRectF> rects = line.text(layout.subtitleRect().width()).rangeRects(position, length);
        for (QRectF &rect : rects)
            rect.translate(row.topLeft() + layout.subtitleRect().topLeft());
        return rects;
    }
    // How many characters the text entry `index` shows.
    qsizetype shownLength(int index) const {
        return chatdesk::EntryText::shown(std::get<chatdesk::TextMessage>(entry(index)).text())
            .size();
    }
};
