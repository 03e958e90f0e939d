#include "net/LoginRequest.h"

#include "core/Diagnostics.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

namespace chatdesk {

namespace {
Q_LOGGING_CATEGORY(lcLogin, "chatdesk.net", QtInfoMsg)

// An HTML form's escaping: a space is "+", every byte of the UTF-8 form outside the unreserved
// characters is "%XX". Written out here because the escaping of QUrlQuery leaves "+" and "&"
// ambiguous inside values.
QByteArray formComponent(const QString &text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray escaped;
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
            escaped += c;
        } else if (byte == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return escaped;
}

QByteArray formBody(const FormFields &fields) {
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += formComponent(name) + '=' + formComponent(value);
    }
    return body;
}

QByteArray charsetOf(const QByteArray &contentType) {
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray charset = parameter.mid(equals + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        return charset;
    }
    return {};
}

bool isJson(const QByteArray &contentType) {
    const QByteArray mediaType = contentType.split(';').value(0).trimmed().toLower();
    return mediaType == "application/json" || mediaType.endsWith("+json");
}

// The body as text in the character set its Content-Type names. Without one, JSON is UTF-8 (its
// only encoding) and anything else Latin-1, as is a character set we do not know; nothing when
// the bytes are not valid in that character set.
std::optional<QString> decodeBody(const QByteArray &body, const QByteArray &contentType) {
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty())
        charset = isJson(contentType) ? "UTF-8" : "ISO-8859-1";
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(body);
    QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The token goes into a request header: a line break in it would let the reply write headers of
// its own, and no other control character belongs in one either.
bool holdsControlCharacters(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::optional<QJsonObject> refuse(QString *why, const QString &reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

bool isHttpStatusError(QNetworkReply::NetworkError error) {
    // Replies of any HTTP status are read alike; only a failed exchange is a failure.
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}
} // namespace

LoginRequest::LoginRequest(Callback callback, QObject *context)
    : QObject(context), _callback(std::move(callback)) {}

LoginRequest::~LoginRequest() {
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

QJsonObject LoginRequest::failure(const QString &description) {
    return {{QStringLiteral("success"), false}, {QStringLiteral("error"), description}};
}

void LoginRequest::post(QNetworkAccessManager &network, const QUrl &url, const QByteArray &body) {
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    // The password must not follow a redirect to wherever it points, and no cookie of an earlier
    // exchange rides along.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    _reply = network.post(request, body);
    connect(_reply, &QNetworkReply::readyRead, this, &LoginRequest::receive);
    connect(_reply, &QNetworkReply::finished, this, [this] { read(_reply); });
}

void LoginRequest::receive() {
    _body += _reply->readAll();
    if (_body.size() <= maxReplyBytes)
        return;
    QNetworkReply *reply = std::exchange(_reply, nullptr);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    fail(QStringLiteral("The reply is larger than %1 bytes").arg(maxReplyBytes));
}

void LoginRequest::read(QNetworkReply *reply) {
    _reply = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError &&
        !(status.isValid() && isHttpStatusError(reply->error()))) {
        fail(reply->errorString());
        return;
    }
    _body += reply->readAll();
    QString why;
    const std::optional<QJsonObject> object =
        readLoginReply(_body, reply->rawHeader("Content-Type"), &why);
    if (!object) {
        fail(why);
        return;
    }
    // A diagnostic line, kept word for word as those who read it know it.
    diagnosticLine(QStringLiteral("Response status: ") + QString::number(status.toInt()));
    deliver(*object);
}

void LoginRequest::deliver(const QJsonObject &reply) {
    // The callback may end the context, and this request with it.
    const QPointer<LoginRequest> self(this);
    const Callback callback = _callback;
    try {
        callback(reply);
    } catch (const std::exception &error) {
        if (!self)
            return;
        fail(QString::fromUtf8(error.what()));
        return;
    }
    if (self)
        finish();
}

void LoginRequest::fail(const QString &description) {
    const QPointer<LoginRequest> self(this);
    const Callback callback = _callback;
    try {
        callback(failure(description));
    } catch (const std::exception &error) {
        qCDebug(lcLogin) << "The sign-in callback failed on a failure:" << error.what();
    }
    if (self)
        finish();
}

void LoginRequest::finish() {
    emit finished();
    deleteLater();
}

std::optional<QJsonObject> readLoginReply(const QByteArray &body, const QByteArray &contentType,
                                          QString *why) {
    if (body.size() > LoginRequest::maxReplyBytes)
        return refuse(
            why,
            QStringLiteral("The reply is larger than %1 bytes").arg(LoginRequest::maxReplyBytes));
    const std::optional<QString> text = decodeBody(body, contentType);
    if (!text)
        return refuse(why, QStringLiteral("The reply is not valid text in its character set"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(why, QStringLiteral("The reply is not JSON: %1 at offset %2")
                               .arg(parseError.errorString())
                               .arg(parseError.offset));
    if (!document.isObject())
        return refuse(why, QStringLiteral("The reply is not a JSON object"));
    const QJsonObject object = document.object();
    if (holdsControlCharacters(object.value(QStringLiteral("token")).toString()))
        return refuse(why, QStringLiteral("The sign-in token holds control characters"));
    return object;
}

LoginRequest *postLogin(QNetworkAccessManager &network, const FormFields &fields,
                        const QString &url, QObject *context, LoginRequest::Callback callback) {
    auto *request = new LoginRequest(std::move(callback), context);
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme();
    if (!target.isValid() || (scheme != u"https" && scheme != u"http") || target.host().isEmpty()) {
        // Reported later like any other failure, so that callers see one order of events.
        QTimer::singleShot(0, request, [request, url] {
            request->fail(QStringLiteral("Not a web address: ") + url);
        });
    } else {
        request->post(network, target, formBody(fields));
    }
    return request;
}

} // namespace chatdesk
