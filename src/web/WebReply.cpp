/*
 * Builds the JSON replies the web server sends and reads headers and cookies from requests.
 * JsonReply serialises compactly, and ErrorReply and SlowedReply build on it by adding a status
 * and, for 429, a Retry-After header. RequestCookie chains RequestHeader's case-insensitive header
 * lookup with CookieValue's split on ';'.
 */
#include "web/WebReply.h"

#include <QHttpServerRequest>
#include <QJsonDocument>

WebReply JsonReply(const QJsonObject& o) {
    WebReply r;
    r.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

WebReply ErrorReply(int status, const QString& message) {
    WebReply r = JsonReply(QJsonObject{{QStringLiteral("hiba"), message}});
    r.status = status;
    return r;
}

QByteArray RequestHeader(const QHttpServerRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray CookieValue(const QByteArray& cookieHeader, const QByteArray& name) {
    for (const QByteArray& part : cookieHeader.split(';')) {
        const QByteArray p = part.trimmed();
        // Matching on name plus '=' keeps a cookie such as "zo_pincerX" from answering for
        // "zo_pincer", and the first match wins.
        if (p.startsWith(name + '='))
            return p.mid(name.size() + 1);
    }
    return {};
}

QByteArray RequestCookie(const QHttpServerRequest& request, const QByteArray& name) {
    return CookieValue(RequestHeader(request, "Cookie"), name);
}

WebReply SlowedReply(qint64 waitMs, const QString& what) {
    // Rounds up to whole seconds: 1001 ms gives 2, 1000 gives 1, and 0 gives 0.
    const int seconds = int((waitMs + 999) / 1000);
    WebReply r = JsonReply(
        {{QStringLiteral("hiba"),
          QStringLiteral("Túl sok %1. Próbálja újra %2 másodperc múlva.").arg(what).arg(seconds)},
         {QStringLiteral("varj"), seconds}});
    r.status = 429;
    r.headers << qMakePair(QByteArray("Retry-After"), QByteArray::number(seconds));
    return r;
}
