#pragma once

#include "session/ChatSession.h"
#include "ui/widgets/Palette.h"

#include <QJsonObject>
#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace chatdesk {

struct SharedState;

// The actions the signed-in user may take on a chosen user, one row each: the address (for
// administrators), ban, kick, a private room, ignore or take back the ignore, and the profile.
// Which rows there are, and what the ignore row does, is decided once, when the list is built.
class UserActionList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr QRgb addressColor = Palette::addressText;
    static constexpr QRgb leadingIconColor = Palette::actionIcon;
    static constexpr QRgb trailingIconColor = Palette::cautionIcon;
    static constexpr QRgb dividerColor = Palette::actionDivider;

    // `user` is the "public" object of the chosen user's data.
    UserActionList(const QJsonObject &user, SharedState &shared, QWidget *parent = nullptr);

Q_SIGNALS:
    // An action was taken and the list has no more to do.
    void finished();
    void profileRequested();

private:
    void addOptions();
    void addRow(const QString &label, std::function<void()> onTap);
    void request(ChatSession::UserAction action);
    void toggleIgnore();

    QJsonObject _user;
    SharedState &_shared;
    QVBoxLayout *_rows;
    bool _ignored = false;
};

} // namespace chatdesk
