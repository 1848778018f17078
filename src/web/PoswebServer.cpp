/*
 * Runs the web program's HTTP side. start() loads the TLS material and listens, then builds the
 * allowed origins. It also starts the kitchen feed, the change watch, the secret-checking worker
 * and the waiter API, and wires store changes and a 5-second timer to refresh them. Each request
 * enters handleRequest, which leaves WebSocket handshakes to the base server and sends the rest
 * through route(). route() matches the static route table, checks body size, origin, method and
 * device, and runs the handler. respond() writes every answer by hand with fixed security headers,
 * including the later answers from handlers that hold their socket.
 */
#include "web/PoswebServer.h"

#include "core/AppContext.h"
#include "core/ChangeWatch.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/SecretGuesses.h"
#include "web/HttpListener.h"
#include "web/JsonInput.h"
#include "web/KitchenFeed.h"
#include "web/StoreWorkers.h"
#include "web/WaiterApi.h"
#include "web/WebReply.h"

#include <QDebug>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <cstring>

namespace {

// Only the statuses this server sends get their own phrase; any other status, such as 500, goes
// out as "500 Error".
QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 409:
        return "Conflict";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// A 302 with an empty body; the browser follows Location, for example to "/parositas" when a page
// is asked for without a paired device.
PoswebServer::Reply Redirect(const QByteArray& to) {
    PoswebServer::Reply r;
    r.status = 302;
    r.contentType = "text/plain; charset=utf-8";
    r.headers << qMakePair(QByteArray("Location"), to);
    return r;
}

// Chosen by file suffix only: "konyha.html" gives text/html, while a name with any other suffix,
// such as ".png", is sent as application/octet-stream.
QByteArray MimeType(const QString& file) {
    if (file.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (file.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (file.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (file.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    return "application/octet-stream";
}

// TLS 1.3, and TLS 1.2 only with suites that keep past sessions secret
// (ephemeral key exchange) and authenticate what they encrypt (AEAD).
void RestrictToModernTls(QSslConfiguration& tls) {
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    QList<QSslCipher> kept;
    for (const QSslCipher& c : QSslConfiguration::supportedCiphers()) {
        if (c.protocol() == QSsl::TlsV1_3) {
            kept << c;
            continue;
        }
        // Example: a TLS 1.2 suite with ECDH key exchange and a GCM cipher is kept; a suite with
        // RSA key exchange, a PSK variant or a non-AEAD cipher is dropped.
        const QString kx = c.keyExchangeMethod();
        const bool forwardSecret =
            (kx.startsWith(QLatin1String("ECDH")) || kx.startsWith(QLatin1String("DH"))) &&
            !kx.contains(QLatin1String("PSK"));
        const bool aead = c.encryptionMethod().contains(QLatin1String("GCM")) ||
                          c.encryptionMethod().contains(QLatin1String("CHACHA20"));
        if (c.protocol() == QSsl::TlsV1_2 && forwardSecret && aead)
            kept << c;
    }
    // Only the filtered list is offered, so a client that supports none of these suites fails the
    // handshake.
    tls.setCiphers(kept);
}

// Upgrade must equal "websocket" in any case, and Connection may list several tokens; "keep-alive,
// Upgrade" passes because each comma-separated token is trimmed before it is compared.
bool IsWebSocketUpgrade(const QHttpServerRequest& request) {
    if (RequestHeader(request, "Upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
        return false;
    for (const QByteArray& option : RequestHeader(request, "Connection").split(','))
        if (option.trimmed().compare("upgrade", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The device as the pairing reply and /api/eszkoz present it.
QJsonObject DeviceJson(const PairedDevice& d) {
    return {{QStringLiteral("id"), d.id},
            {QStringLiteral("name"), d.name},
            {QStringLiteral("kind"), d.kind},
            {QStringLiteral("station"), d.stationId}};
}

} // namespace

// The pages live in this library's resources; a static library's resources
// are linked in only when something names them.
static void InitPages() {
    // Called at file scope because Q_INIT_RESOURCE cannot be used inside a namespace.
    Q_INIT_RESOURCE(web);
}

PoswebServer::PoswebServer(AppContext& app, PoswebSettings settings, QObject* parent)
    : QAbstractHttpServer(parent), app_(app), settings_(std::move(settings)) {
    // Registered before any request arrives, so page() can open the ":/web/" files.
    InitPages();
}

PoswebServer::~PoswebServer() = default;

QString PoswebServer::baseUrl() const {
    // A copy with the port that listen actually took, so the URL names the real port even when the
    // settings say 0.
    PoswebSettings s = settings_;
    s.port = port_;
    return PoswebBaseUrl(s);
}

bool PoswebServer::start(QString& error) {
    // Created before the TLS step because setTls needs it; as a child of this server it is freed
    // with the server even when start fails.
    listener_ = new HttpListener(ConnectionLimits{settings_.requestSeconds, settings_.idleSeconds,
                                                  settings_.unpairedConnections},
                                 this);
    if (settings_.https()) {
        QFile certFile(settings_.certificate);
        QFile keyFile(settings_.key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("A tanúsítvány vagy a kulcs nem olvasható: %1, %2")
                        .arg(settings_.certificate, settings_.key);
            return false;
        }
        // Every certificate in the PEM file is read and sent as the chain, so the file can hold
        // the leaf and its intermediates.
        const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
        QSslKey usable = key;
        if (usable.isNull()) {
            // The RSA attempt read the file to its end, so the file is rewound before the same PEM
            // text is tried as an EC key.
            keyFile.seek(0);
            usable = QSslKey(&keyFile, QSsl::Ec, QSsl::Pem);
        }
        if (chain.isEmpty() || usable.isNull()) {
            error = QStringLiteral("A tanúsítvány vagy a kulcs hibás (PEM formátum kell): %1, %2")
                        .arg(settings_.certificate, settings_.key);
            return false;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(usable);
        // Browsers are not asked for client certificates; devices prove themselves with their
        // token instead.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        RestrictToModernTls(tls);
        listener_->setTls(tls);
    }
    // QHostAddress parses only literal addresses, so a host name given here yields a null address
    // and is refused.
    const QHostAddress address(settings_.address);
    if (address.isNull()) {
        error = QStringLiteral("Érvénytelen figyelési cím: %1").arg(settings_.address);
        return false;
    }
    if (!listener_->listen(address, quint16(settings_.port))) {
        error = QStringLiteral("A webkiszolgáló nem indult el a(z) %1:%2 címen: %3")
                    .arg(settings_.address)
                    .arg(settings_.port)
                    .arg(listener_->errorString());
        return false;
    }
    // With port 0 the system picked the port; reading it back gives the real number that the
    // origins and the base URL need.
    port_ = listener_->serverPort();
    bind(listener_);
    origins_ = AllowedOrigins(settings_, port_);
    // Starting the feed or the change watch can throw DbError; the failure becomes the Hungarian
    // error and start returns false.
    try {
        feed_ = std::make_unique<KitchenFeed>(app_, origins_);
        watch_ = std::make_unique<ChangeWatch>();
        watch_->start(app_.beall.utvonal, QString::fromLatin1(kChangeChannel));
    } catch (const DbError& e) {
        error = QStringLiteral("A változások figyelése nem indult el: %1").arg(e.message());
        return false;
    }
    checks_ = std::make_unique<StoreWorkers>(app_, 1);
    waiters_ = std::make_unique<WaiterApi>(
        app_, settings_.https(), *checks_,
        [this](QTcpSocket* socket, const Reply& reply) { respond(true, false, socket, reply); });
    // Every store change refreshes the kitchen screens and notifies the waiter API; a printer
    // problem that the waiter API reports becomes an alert on the kitchen feed.
    connect(watch_.get(), &ChangeWatch::changed, feed_.get(), &KitchenFeed::refresh);
    connect(watch_.get(), &ChangeWatch::changed, waiters_.get(), &WaiterApi::changed);
    connect(waiters_.get(), &WaiterApi::printerTrouble, feed_.get(), &KitchenFeed::alert);
    // A notification lost with a dropped server connection is caught up here.
    auto* fallback = new QTimer(this);
    connect(fallback, &QTimer::timeout, feed_.get(), &KitchenFeed::refresh);
    connect(fallback, &QTimer::timeout, waiters_.get(), &WaiterApi::changed);
    fallback->start(5000);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        // Drains every pending connection, because one signal may come for several queued sockets.
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> ws = nextPendingWebSocketConnection();
            // The listener learns of the open WebSocket by its peer address and port before the
            // feed takes ownership of the socket.
            listener_->webSocketOpened(ws->peerAddress(), ws->peerPort());
            feed_->accept(std::move(ws));
        }
    });
    return true;
}

std::optional<PairedDevice> PoswebServer::device(const QHttpServerRequest& request) {
    QString token;
    // Token sources in order: an "Authorization: Bearer" header, then the device cookie. For
    // example, "Bearer abc " yields "abc" after the 7-character prefix is cut and the rest
    // trimmed. A header with another scheme falls through to the cookie.
    const QByteArray auth = RequestHeader(request, "Authorization");
    if (auth.startsWith("Bearer "))
        token = QString::fromLatin1(auth.mid(7).trimmed());
    if (token.isEmpty())
        token = QString::fromLatin1(RequestCookie(request, kDeviceCookie));
    // With no token at all, the store is never asked.
    if (token.isEmpty())
        return std::nullopt;
    return DeviceByToken(app_.db, token);
}

PoswebServer::Reply PoswebServer::page(const QString& resource, bool cacheable) {
    // Only the built-in resources under ":/web/" are read; a name with no such resource gives 404.
    QFile f(QStringLiteral(":/web/") + resource);
    if (!f.open(QIODevice::ReadOnly))
        return ErrorReply(404, QStringLiteral("Nincs ilyen oldal."));
    Reply r;
    r.contentType = MimeType(resource);
    r.body = f.readAll();
    // respond() keeps this header and then adds no "no-store"; without it, every page is sent
    // uncacheable.
    if (cacheable)
        r.headers << qMakePair(QByteArray("Cache-Control"), QByteArray("private, max-age=60"));
    return r;
}

std::optional<PoswebServer::Reply> PoswebServer::pair(const QHttpServerRequest& request,
                                                      QTcpSocket* socket) {
    // startsWith lets a parameter through, so "application/json; charset=utf-8" passes, while a
    // form post gets 415.
    if (!RequestHeader(request, "Content-Type").startsWith("application/json"))
        return ErrorReply(415, QStringLiteral("A kérés tartalma JSON kell legyen."));
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"kod", "nev"});
    const QString code = in.text("kod", 20);
    const QString name = in.text("nev", 40, false);
    // All field rules run first; ok() then decides, and error() supplies the 400 message.
    if (!in.ok())
        return ErrorReply(400, in.error());
    // Checked in turn with the other typed secrets, under the store's count
    // of wrong guesses.
    QPointer<QTcpSocket> to(socket);
    const bool https = settings_.https();
    checks_->run<Reply>(
        [code, name, https](AppContext& app) -> Reply {
            try {
                // While a wait is pending, every attempt, right or wrong, gets the slowed reply
                // and the code is never claimed.
                if (const qint64 wait = GuessWaitMs(app, GuessedSecret::PairingCode, 0); wait > 0)
                    return SlowedReply(wait, QStringLiteral("hibás párosító kód"));
                const PairingResult r = ClaimPairingCode(app, code, name);
                if (!r.ok) {
                    // Only a failed claim counts as a wrong guess; a successful claim records
                    // nothing.
                    RecordWrongGuess(app, GuessedSecret::PairingCode, 0);
                    return ErrorReply(403, r.message);
                }
                Reply reply = JsonReply({{QStringLiteral("token"), r.token},
                                         {QStringLiteral("eszkoz"), DeviceJson(r.device)},
                                         {QStringLiteral("oldal"), r.device.kind == kDeviceKitchen
                                                                       ? QStringLiteral("/konyha")
                                                                       : QStringLiteral("/")}});
                // The token becomes a one-year cookie (31536000 s is 365 days) that scripts cannot
                // read and that is not sent on cross-site requests. Secure is added only under
                // HTTPS, because a browser sends a Secure cookie only over HTTPS.
                QByteArray cookie = kDeviceCookie + '=' + r.token.toLatin1() +
                                    "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict";
                if (https)
                    cookie += "; Secure";
                reply.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
                return reply;
            } catch (const DbError& e) {
                // The store's message goes to the log only; the device gets a generic 503.
                qWarning().noquote() << "Adatbázis-hiba: /api/parositas" << e.message();
                return ErrorReply(503, QStringLiteral("Az adatbázis most nem érhető el. Próbálja "
                                                      "újra később."));
            }
        },
        [this, to](const Reply& reply) {
            // Answered as a non-GET, so any error reply, such as a 403 for a wrong code, closes
            // the connection once it is written.
            if (to)
                respond(false, false, to, reply);
        });
    // Nothing is written now; handleRequest sees nullopt and leaves the socket to the callback
    // above.
    return std::nullopt;
}

namespace {

// A route for every path under it ("/static/"); "/" is the root page only.
bool IsPrefix(const char* routePath) {
    // Examples: "/static/" and "/api/pincer/" are prefixes, while "/" (one character) and
    // "/konyha" are exact paths.
    const QByteArrayView p(routePath);
    return p.size() > 1 && p.endsWith('/');
}

} // namespace

// What a route's handler gets: the request, its device (none on a public
// route), the rest of the path after a prefix route's path, the socket.
struct PoswebServer::Call {
    const QHttpServerRequest& request;
    const PairedDevice* device;
    QString rest;
    QTcpSocket* socket;
};

// Every page and call: the path (one ending in "/", but for the root page:
// every path under it), the method (Unknown: any; the handler judges), who
// may reach it, and the handler. A new page is one row here, one handler and
// one resource.
const std::vector<PoswebServer::Route>& PoswebServer::routes() {
    using M = QHttpServerRequest::Method;
    // Built once, on the first call, and shared by every request; prefix rows are searched in this
    // order, so the first matching prefix wins.
    static const std::vector<Route> table = {
        {"/parositas", M::Get, Access::Public,
         [](PoswebServer& s, const Call&) -> Answer {
             return s.page(QStringLiteral("parositas.html"));
         }},
        {"/api/parositas", M::Post, Access::Public,
         [](PoswebServer& s, const Call& c) { return s.pair(c.request, c.socket); }},
        // The pairing page's parts, for every browser.
        {"/static/kozos.css", M::Get, Access::Public,
         [](PoswebServer& s, const Call&) -> Answer {
             return s.page(QStringLiteral("kozos.css"), true);
         }},
        {"/static/parositas.js", M::Get, Access::Public,
         [](PoswebServer& s, const Call&) -> Answer {
             return s.page(QStringLiteral("parositas.js"), true);
         }},
        {"/", M::Get, Access::DevicePage,
         [](PoswebServer& s, const Call& c) -> Answer {
             // A kitchen screen opening the root is sent to its own page; any other device kind
             // gets the waiter page.
             return c.device->kind == kDeviceKitchen ? Redirect("/konyha")
                                                     : s.page(QStringLiteral("pincer.html"));
         }},
        {"/konyha", M::Get, Access::KitchenPage,
         [](PoswebServer& s, const Call&) -> Answer {
             return s.page(QStringLiteral("konyha.html"));
         }},
        // The waiter page's service worker, served from the root so that it
        // may keep the page itself.
        {"/pincer-sw.js", M::Get, Access::Device,
         [](PoswebServer& s, const Call& c) -> Answer {
             if (c.device->kind == kDeviceKitchen)
                 return ErrorReply(403, QStringLiteral("Ez az eszköz nem pincér eszköz."));
             return s.page(QStringLiteral("pincer-sw.js"));
         }},
        {"/api/eszkoz", M::Get, Access::Device,
         [](PoswebServer&, const Call& c) -> Answer { return JsonReply(DeviceJson(*c.device)); }},
        // Only plain names of our own resources; no folders.
        {"/static/", M::Get, Access::Device,
         [](PoswebServer& s, const Call& c) -> Answer {
             // rest is the path after "/static/": "app.js" is served, while "a/b.js" or ".x" gets
             // 404 before any resource is opened.
             if (c.rest.contains(QLatin1Char('/')) || c.rest.startsWith(QLatin1Char('.')))
                 return ErrorReply(404, QStringLiteral("Nincs ilyen oldal."));
             return s.page(c.rest, true);
         }},
        // The waiters' calls judge their methods and the device's kind.
        {"/api/pincer/", M::Unknown, Access::Device,
         [](PoswebServer& s, const Call& c) {
             // May return nullopt when the waiter API keeps the socket to answer later.
             return s.waiters_->handle(c.request, *c.device, c.socket);
         }},
    };
    return table;
}

std::optional<PoswebServer::Reply> PoswebServer::route(const QHttpServerRequest& request,
                                                       QTcpSocket* socket) {
    const QString path = request.url().path();
    const auto method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get;
    // Checked first, so an oversized request is refused even on a public route; the message gives
    // the limit in whole KiB.
    if (request.body().size() > HttpListener::kMaxBody)
        return ErrorReply(413, QStringLiteral("A kérés túl nagy (legfeljebb %1 KiB).")
                                   .arg(HttpListener::kMaxBody / 1024));
    const QString origin = QString::fromLatin1(RequestHeader(request, "Origin"));
    // GET requests skip the origin check; any other method, HEAD included, needs an empty or
    // allowed Origin, so a POST from another site's page gets 403.
    if (!get && !origins_.allows(origin))
        return ErrorReply(403, QStringLiteral("Idegen oldalról érkező kérés."));
    const auto notAllowed = [] { return ErrorReply(405, QStringLiteral("Nem támogatott kérés.")); };

    // The path's own route before a prefix's.
    const Route* route = nullptr;
    // Exact match first: "/static/kozos.css" finds its public row rather than the device-only
    // "/static/" prefix, so the pairing page can load its style without a device.
    for (const Route& r : routes())
        if (QLatin1String(r.path) == path) {
            route = &r;
            break;
        }
    if (!route)
        for (const Route& r : routes())
            if (IsPrefix(r.path) && path.startsWith(QLatin1String(r.path))) {
                route = &r;
                break;
            }
    const bool methodFits =
        route && (route->method == QHttpServerRequest::Method::Unknown || route->method == method);
    // Public routes never look up a device; a method mismatch there gives 405, for example GET
    // /api/parositas.
    if (route && route->access == Access::Public)
        return methodFits ? route->run(*this, {request, nullptr, {}, socket}) : notAllowed();

    // Everything else needs a paired device.
    const std::optional<PairedDevice> dev = device(request);
    // Without a device, DevicePage and KitchenPage routes redirect to pairing; Device routes and
    // unknown paths answer 401, so GET /nincs without a token gets 401, not 404.
    if (!dev)
        return route && route->access != Access::Device
                   ? Redirect("/parositas")
                   : ErrorReply(401, QStringLiteral("Az eszköz nincs párosítva, vagy a párosítását "
                                                    "visszavonták."));
    // Marks the connection as a paired device's before the route, method and kind checks run.
    listener_->markPaired(socket);
    // A paired device asking for an unknown path gets 404 on GET and 405 on any other method.
    if (!route)
        return get ? ErrorReply(404, QStringLiteral("Nincs ilyen oldal.")) : notAllowed();
    if (!methodFits)
        return notAllowed();
    // A waiter device opening /konyha gets 403 rather than a redirect.
    if (route->access == Access::KitchenPage && dev->kind != kDeviceKitchen)
        return ErrorReply(403, QStringLiteral("Ez az eszköz nem konyhai kijelző."));
    // The route paths are ASCII, so their byte length equals their length in characters;
    // "/static/app.js" leaves "app.js", and an exact route leaves an empty string.
    const QString rest = path.mid(qsizetype(std::strlen(route->path)));
    return route->run(*this, {request, &*dev, rest, socket});
}

bool PoswebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // A WebSocket handshake is taken as handled without a word: the server
    // then makes it a socket for the feed, which checks the path, the origin
    // and the device itself. Only a request that asks for the switch in its
    // "Connection" header is one; any other is answered as a plain request.
    if (IsWebSocketUpgrade(request)) {
        // A token found here lets the listener treat the upgraded connection as paired; a store
        // failure only skips that marking.
        try {
            if (device(request))
                listener_->markPaired(socket);
        } catch (const DbError&) {
            // the feed asks again at the screen's hello
        }
        return true;
    }
    std::optional<Reply> reply;
    try {
        // A DbError from routing or a handler, the token lookup included, becomes a generic 503; a
        // nullopt from a long poll or a pairing check writes nothing here.
        reply = route(request, socket);
    } catch (const DbError& e) {
        // What the store said (its address, the statement) is for the log only.
        qWarning().noquote() << "Adatbázis-hiba:" << request.url().path() << e.message();
        reply = ErrorReply(503, QStringLiteral("Az adatbázis most nem érhető el. Próbálja újra "
                                               "később."));
    }
    if (reply)
        respond(request, socket, *reply);
    return true;
}

void PoswebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Answers with the same 404 error reply a paired device gets for an unknown path.
    respond(request, socket, ErrorReply(404, QStringLiteral("Nincs ilyen oldal.")));
}

void PoswebServer::respond(const QHttpServerRequest& request, QTcpSocket* socket,
                           const Reply& reply) {
    // HEAD is not GET, so an error answer to a HEAD request also closes the connection; its body
    // is left out.
    respond(request.method() == QHttpServerRequest::Method::Get,
            request.method() == QHttpServerRequest::Method::Head, socket, reply);
}

void PoswebServer::respond(bool get, bool head, QTcpSocket* socket, const Reply& reply) {
    // Status line, fixed security headers, the reply's own headers, then the body, all written as
    // one buffer.
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // Content-Length always counts the body, even for HEAD, where the body itself is left out.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    out += "Referrer-Policy: no-referrer\r\n";
    out += "X-Frame-Options: DENY\r\n";
    // Scripts, styles, images and connections may come only from this origin (images also from
    // data: URLs), and no page may frame these pages.
    out += "Content-Security-Policy: default-src 'self'; connect-src 'self'; "
           "img-src 'self' data:; frame-ancestors 'none'\r\n";
    // A reply's own Cache-Control, as page() sets for static parts, replaces the no-store default;
    // kozos.css, for example, goes out with "private, max-age=60" only.
    bool cacheSet = false;
    for (const auto& [k, v] : reply.headers) {
        out += k + ": " + v + "\r\n";
        cacheSet = cacheSet || k == "Cache-Control";
    }
    if (!cacheSet)
        out += "Cache-Control: no-store\r\n";
    // HSTS for one year, sent only when serving over HTTPS.
    if (settings_.https())
        out += "Strict-Transport-Security: max-age=31536000\r\n";
    // Error statuses on non-GET requests end the connection: a 401 to a POST is written and then
    // the socket disconnects, while a 404 to a GET leaves it open.
    if (reply.status >= 400 && !get)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head)
        out += reply.body;
    socket->write(out);
    if (reply.status >= 400 && !get)
        socket->disconnectFromHost();
}
