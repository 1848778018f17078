#include "web/PoswebServer.h"

#include "core/AppContext.h"
#include "core/ChangeWatch.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "web/HttpListener.h"
#include "web/JsonInput.h"
#include "web/KitchenFeed.h"
#include "web/WaiterApi.h"
#include "web/WebReply.h"

#include <QDebug>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace {

const QByteArray kCookie = "zo_eszkoz";
// Pages and modules every browser may load: the pairing page and its parts.
const QStringList kPublicFiles = {QStringLiteral("kozos.css"), QStringLiteral("parositas.js")};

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

PoswebServer::Reply Redirect(const QByteArray& to) {
    PoswebServer::Reply r;
    r.status = 302;
    r.contentType = "text/plain; charset=utf-8";
    r.headers << qMakePair(QByteArray("Location"), to);
    return r;
}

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
        const QString kx = c.keyExchangeMethod();
        const bool forwardSecret =
            (kx.startsWith(QLatin1String("ECDH")) || kx.startsWith(QLatin1String("DH"))) &&
            !kx.contains(QLatin1String("PSK"));
        const bool aead = c.encryptionMethod().contains(QLatin1String("GCM")) ||
                          c.encryptionMethod().contains(QLatin1String("CHACHA20"));
        if (c.protocol() == QSsl::TlsV1_2 && forwardSecret && aead)
            kept << c;
    }
    tls.setCiphers(kept);
}

bool IsWebSocketUpgrade(const QHttpServerRequest& request) {
    if (RequestHeader(request, "Upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
        return false;
    for (const QByteArray& option : RequestHeader(request, "Connection").split(','))
        if (option.trimmed().compare("upgrade", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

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
    Q_INIT_RESOURCE(web);
}

PoswebServer::PoswebServer(AppContext& app, PoswebSettings settings, QObject* parent)
    : QAbstractHttpServer(parent), app_(app), settings_(std::move(settings)) {
    InitPages();
}

PoswebServer::~PoswebServer() = default;

QString PoswebServer::baseUrl() const {
    PoswebSettings s = settings_;
    s.port = port_;
    return PoswebBaseUrl(s);
}

bool PoswebServer::start(QString& error) {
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
        const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&certFile, QSsl::Pem);
        const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
        QSslKey usable = key;
        if (usable.isNull()) {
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
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        RestrictToModernTls(tls);
        listener_->setTls(tls);
    }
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
    port_ = listener_->serverPort();
    bind(listener_);
    origins_ = AllowedOrigins(settings_, port_);
    try {
        feed_ = std::make_unique<KitchenFeed>(app_, origins_);
        watch_ = std::make_unique<ChangeWatch>();
        watch_->start(app_.beall.utvonal, QString::fromLatin1(kChangeChannel));
    } catch (const DbError& e) {
        error = QStringLiteral("A változások figyelése nem indult el: %1").arg(e.message());
        return false;
    }
    waiters_ = std::make_unique<WaiterApi>(
        app_, settings_.https(),
        [this](QTcpSocket* socket, const Reply& reply) { respond(true, false, socket, reply); });
    connect(watch_.get(), &ChangeWatch::changed, feed_.get(), &KitchenFeed::refresh);
    connect(watch_.get(), &ChangeWatch::changed, waiters_.get(), &WaiterApi::changed);
    connect(waiters_.get(), &WaiterApi::printerTrouble, feed_.get(), &KitchenFeed::alert);
    // A notification lost with a dropped server connection is caught up here.
    auto* fallback = new QTimer(this);
    connect(fallback, &QTimer::timeout, feed_.get(), &KitchenFeed::refresh);
    connect(fallback, &QTimer::timeout, waiters_.get(), &WaiterApi::changed);
    fallback->start(5000);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (hasPendingWebSocketConnections())
            feed_->accept(nextPendingWebSocketConnection());
    });
    return true;
}

std::optional<PairedDevice> PoswebServer::device(const QHttpServerRequest& request) {
    QString token;
    const QByteArray auth = RequestHeader(request, "Authorization");
    if (auth.startsWith("Bearer "))
        token = QString::fromLatin1(auth.mid(7).trimmed());
    if (token.isEmpty())
        for (const QByteArray& part : RequestHeader(request, "Cookie").split(';')) {
            const QByteArray p = part.trimmed();
            if (p.startsWith(kCookie + '='))
                token = QString::fromLatin1(p.mid(kCookie.size() + 1));
        }
    if (token.isEmpty())
        return std::nullopt;
    return DeviceByToken(app_.db, token);
}

PoswebServer::Reply PoswebServer::page(const QString& resource, bool cacheable) {
    QFile f(QStringLiteral(":/web/") + resource);
    if (!f.open(QIODevice::ReadOnly))
        return ErrorReply(404, QStringLiteral("Nincs ilyen oldal."));
    Reply r;
    r.contentType = MimeType(resource);
    r.body = f.readAll();
    if (cacheable)
        r.headers << qMakePair(QByteArray("Cache-Control"), QByteArray("private, max-age=60"));
    return r;
}

PoswebServer::Reply PoswebServer::pair(const QHttpServerRequest& request) {
    if (!RequestHeader(request, "Content-Type").startsWith("application/json"))
        return ErrorReply(415, QStringLiteral("A kérés tartalma JSON kell legyen."));
    JsonInput in = JsonInput::parse(request.body());
    in.onlyFields({"kod", "nev"});
    const QString code = in.text("kod", 20);
    const QString name = in.text("nev", 40, false);
    if (!in.ok())
        return ErrorReply(400, in.error());
    const PairingResult r = ClaimPairingCode(app_, code, name);
    if (!r.ok)
        return ErrorReply(403, r.message);
    Reply reply = JsonReply(
        {{QStringLiteral("token"), r.token},
         {QStringLiteral("eszkoz"), DeviceJson(r.device)},
         {QStringLiteral("oldal"),
          r.device.kind == kDeviceKitchen ? QStringLiteral("/konyha") : QStringLiteral("/")}});
    QByteArray cookie = kCookie + '=' + r.token.toLatin1() +
                        "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict";
    if (settings_.https())
        cookie += "; Secure";
    reply.headers << qMakePair(QByteArray("Set-Cookie"), cookie);
    return reply;
}

std::optional<PoswebServer::Reply> PoswebServer::route(const QHttpServerRequest& request,
                                                       QTcpSocket* socket) {
    const QString path = request.url().path();
    const auto method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get;
    if (request.body().size() > HttpListener::kMaxBody)
        return ErrorReply(413, QStringLiteral("A kérés túl nagy (legfeljebb %1 KiB).")
                                   .arg(HttpListener::kMaxBody / 1024));
    const QString origin = QString::fromLatin1(RequestHeader(request, "Origin"));
    if (!get && !origins_.allows(origin))
        return ErrorReply(403, QStringLiteral("Idegen oldalról érkező kérés."));

    if (path == QLatin1String("/parositas"))
        return get ? page(QStringLiteral("parositas.html"))
                   : ErrorReply(405, QStringLiteral("Nem támogatott kérés."));
    if (path == QLatin1String("/api/parositas"))
        return method == QHttpServerRequest::Method::Post
                   ? pair(request)
                   : ErrorReply(405, QStringLiteral("Nem támogatott kérés."));
    if (path.startsWith(QLatin1String("/static/")) && kPublicFiles.contains(path.mid(8)))
        return get ? page(path.mid(8), true)
                   : ErrorReply(405, QStringLiteral("Nem támogatott kérés."));

    // Everything else needs a paired device.
    const std::optional<PairedDevice> dev = device(request);
    const bool isPage = path == QLatin1String("/") || path == QLatin1String("/konyha");
    if (!dev)
        return isPage
                   ? Redirect("/parositas")
                   : ErrorReply(401, QStringLiteral("Az eszköz nincs párosítva, vagy a párosítását "
                                                    "visszavonták."));
    listener_->markPaired(socket);
    if (WaiterApi::handles(path))
        return waiters_->handle(request, *dev, socket);
    if (!get)
        return ErrorReply(405, QStringLiteral("Nem támogatott kérés."));
    if (path == QLatin1String("/"))
        return dev->kind == kDeviceKitchen ? Redirect("/konyha")
                                           : page(QStringLiteral("pincer.html"));
    if (path == QLatin1String("/konyha"))
        return dev->kind == kDeviceKitchen
                   ? page(QStringLiteral("konyha.html"))
                   : ErrorReply(403, QStringLiteral("Ez az eszköz nem konyhai kijelző."));
    if (path == QLatin1String("/api/eszkoz"))
        return JsonReply(DeviceJson(*dev));
    // The waiter page's service worker, served from the root so that it may
    // keep the page itself.
    if (path == QLatin1String("/pincer-sw.js"))
        return dev->kind == kDeviceKitchen
                   ? ErrorReply(403, QStringLiteral("Ez az eszköz nem pincér eszköz."))
                   : page(QStringLiteral("pincer-sw.js"));
    if (path.startsWith(QLatin1String("/static/"))) {
        const QString name = path.mid(8);
        // Only plain names of our own resources; no folders.
        if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            return ErrorReply(404, QStringLiteral("Nincs ilyen oldal."));
        return page(name, true);
    }
    return ErrorReply(404, QStringLiteral("Nincs ilyen oldal."));
}

bool PoswebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // A WebSocket handshake is taken as handled without a word: the server
    // then makes it a socket for the feed, which checks the path, the origin
    // and the device itself. Only a request that asks for the switch in its
    // "Connection" header is one; any other is answered as a plain request.
    if (IsWebSocketUpgrade(request)) {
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
    respond(request, socket, ErrorReply(404, QStringLiteral("Nincs ilyen oldal.")));
}

void PoswebServer::respond(const QHttpServerRequest& request, QTcpSocket* socket,
                           const Reply& reply) {
    respond(request.method() == QHttpServerRequest::Method::Get,
            request.method() == QHttpServerRequest::Method::Head, socket, reply);
}

void PoswebServer::respond(bool get, bool head, QTcpSocket* socket, const Reply& reply) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    out += "Referrer-Policy: no-referrer\r\n";
    out += "X-Frame-Options: DENY\r\n";
    out += "Content-Security-Policy: default-src 'self'; connect-src 'self'; "
           "img-src 'self' data:; frame-ancestors 'none'\r\n";
    bool cacheSet = false;
    for (const auto& [k, v] : reply.headers) {
        out += k + ": " + v + "\r\n";
        cacheSet = cacheSet || k == "Cache-Control";
    }
    if (!cacheSet)
        out += "Cache-Control: no-store\r\n";
    if (settings_.https())
        out += "Strict-Transport-Security: max-age=31536000\r\n";
    if (reply.status >= 400 && !get)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!head)
        out += reply.body;
    socket->write(out);
    if (reply.status >= 400 && !get)
        socket->disconnectFromHost();
}
