#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace chatdesk {

// Form fields in the order they are sent.
using FormFields = QList<std::pair<QString, QString>>;

// One sign-in post under way. It belongs to the caller's context object: when the context goes,
// the post is abandoned and the callback never runs.
class LoginRequest : public QObject {
    Q_OBJECT
public:
    // Gets either the site's reply object or the failure value {"success": false, "error": text}.
    // Whatever it throws (a std::exception) comes back to it once more as the failure value.
    using Callback = std::function<void(const QJsonObject &reply)>;

    // A larger reply is abandoned as a failure: no sign-in answer comes near it.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;

    ~LoginRequest() override;

    // The failure value for a failure described by `description`.
    static QJsonObject failure(const QString &description);

signals:
    // The callback has run (the request deletes itself afterwards).
    void finished();

private:
    friend LoginRequest *postLogin(QNetworkAccessManager &, const FormFields &, const QString &,
                                   QObject *, Callback);

    LoginRequest(Callback callback, QObject *context);
    void post(QNetworkAccessManager &network, const QUrl &url, const QByteArray &body);
    void receive();
    void read(QNetworkReply *reply);
    void deliver(const QJsonObject &reply);
    void fail(const QString &description);
    void finish();

    Callback _callback;
    QPointer<QNetworkReply> _reply;
    QByteArray _body;
};

// The site's reply object, read from the whole body of a sign-in reply and its Content-Type
// header. Nothing when the body is larger than LoginRequest::maxReplyBytes, is not valid text in
// its character set, is not a JSON object, or carries a token with control characters; *why
// then says which.
std::optional<QJsonObject> readLoginReply(const QByteArray &body, const QByteArray &contentType,
                                          QString *why = nullptr);

// Posts the fields as an HTML form to `url` and hands the JSON object of the reply to `callback`
// on a later turn of the event loop, never from inside this call. The callback runs only while
// `context` lives.
LoginRequest *postLogin(QNetworkAccessManager &network, const FormFields &fields,
                        const QString &url, QObject *context, LoginRequest::Callback callback);

} // namespace chatdesk
