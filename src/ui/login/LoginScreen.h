#pragma once

#include "core/AppConfig.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QJsonObject;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QScrollArea;
class QPushButton;
class QToolButton;

namespace chatdesk {

class RememberedSignIn;
class StyledLine;
class UrlLauncher;

// The first screen: signs the user in as a member (nickname and password) or as a guest
// (nickname alone), and links to the site, its registration page and its terms.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    LoginScreen(const AppConfig &config, UrlLauncher &launcher, QWidget *parent = nullptr);

    // Offers "Remember me", and signs in whoever is remembered, by itself unless the last run
    // ended with the user's own disconnect. Without it the screen keeps nothing.
    void remember(RememberedSignIn &memory);
    // Signs the remembered user in again without a screen of its own, for a chat whose token
    // expired: `done` gets the new token, or a null one when the site or the keyring said no.
    // False, and `done` is never called, when no one is remembered.
    bool renewSignIn(std::function<void(const QString &token)> done);

signals:
    // The site accepted the user; the chat screen goes on top with this token.
    void signedIn(const QString &token);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setGuestMode(bool guest);
    void submit();
    void post(const QString &nickname, const QString &password,
              std::function<void(const QJsonObject &)> onReply);
    // Whether the site let the user in.
    bool onReply(const QJsonObject &reply);
    void openLink(const QString &url);
    void fillRemembered(bool automatic);
    void showAutomaticSignIn(bool on);
    void stopAutomaticSignIn();
    void keepSignIn(const QString &nickname, bool guest, const QString &password);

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
    QCheckBox *_rememberBox;
    QLabel *_keyringMessage;
    QWidget *_automaticBar;
    QLabel *_automaticLine;
    bool _guestMode = false;
    bool _signingInAutomatically = false;
    RememberedSignIn *_memory = nullptr;
    // Replies to requests up to this one are dropped: the user stopped them.
    int _requests = 0;
    int _stoppedUpTo = 0;
    // The column is anchored at its bottom end: it keeps this distance from it when its
    // height changes.
    int _scrolledUp = 0;
};

} // namespace chatdesk
