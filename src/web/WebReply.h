#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class QHttpServerRequest;

// One answer of the web server: status, content, extra headers.
struct WebReply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

WebReply JsonReply(const QJsonObject& o);
// {"hiba": message} with the status.
WebReply ErrorReply(int status, const QString& message);
// 429: too many wrong guesses of what (e.g. "hibás PIN kód"); the wait in
// whole seconds in the message, in "varj" and in Retry-After.
WebReply SlowedReply(qint64 waitMs, const QString& what);
// The request's header (any case of the name); empty when absent.
QByteArray RequestHeader(const QHttpServerRequest& request, const QByteArray& name);
// The cookie that holds a paired device's token.
inline const QByteArray kDeviceCookie = "zo_eszkoz";

// The value of one cookie in a "Cookie" header's value (the first of that
// name); empty when absent. The one reader of cookies of the web server.
QByteArray CookieValue(const QByteArray& cookieHeader, const QByteArray& name);
// The value of one cookie of the request; empty when absent.
QByteArray RequestCookie(const QHttpServerRequest& request, const QByteArray& name);
