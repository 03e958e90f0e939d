#pragma once

#include "core/AppConfig.h"

#include <QWidget>

class QCheckBox;
class QJsonObject;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QScrollArea;
class QToolButton;

namespace chatdesk {

class StyledLine;
class UrlLauncher;

// The first screen: signs the user in as a member (nickname and password) or as a guest
// (nickname alone), and links to the site, its registration page and its terms.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    LoginScreen(const AppConfig &config, UrlLauncher &launcher, QWidget *parent = nullptr);

signals:
    // The site accepted the user; the chat screen goes on top with this token.
    void signedIn(const QString &token);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setGuestMode(bool guest);
    void submit();
    void onReply(const QJsonObject &reply);
    void openLink(const QString &url);

    const AppConfig _config;
    UrlLauncher &_launcher;
    QNetworkAccessManager *_network;
    QScrollArea *_scroll;
    QToolButton *_logo;
    QLineEdit *_nicknameInput;
    QLabel *_usernameMessage;
    QWidget *_passwordField;
    QLineEdit *_passwordInput;
    QLabel *_passwordMessage;
    StyledLine *_modeSentence;
    QCheckBox *_guestBox;
    bool _guestMode = false;
    // The column is anchored at its bottom end: it keeps this distance from it when its
    // height changes.
    int _scrolledUp = 0;
};

} // namespace chatdesk
