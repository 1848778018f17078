/*
 * Accepts TCP connections for the web server, plain or TLS, and keeps two counts over them: every
 * open connection against a cap set by the process's file limit, and per address the connections
 * that have not yet shown a paired device. Each new socket gets a ConnectionGuard, is counted, is
 * refused by that guard when a count runs over, and is then queued for the server in any case.
 * markPaired and closed each give back an address's count, and a flag on the guard makes sure only
 * one of them does so. HttpErrorResponse builds the JSON refusals.
 */
#include "web/HttpListener.h"

#include "web/ConnectionGuard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>

namespace {

// What one arrival may bring into memory before the guard has seen it.
constexpr qint64 kReadChunk = 64 * 1024;

// Raises the process's limit of open files to its ceiling and returns how
// many connections fit under it with the reserve kept.
int ConnectionCap() {
    // With a soft limit of 1024 and a hard limit of 4096, the limit is raised to 4096 and the cap
    // is 4096 - 128 = 3968; a soft limit of 100 still gives max(100, 256) - 128 = 128.
    constexpr rlim_t kMost = 65536;
    rlimit lim{};
    // If the limit cannot be read, 1024 files are assumed, which gives a cap of 896.
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return 1024 - HttpListener::kReservedFiles;
    // An unlimited soft limit, or one already at the hard limit, is left as it is.
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = std::min(lim.rlim_max, std::max(kMost, lim.rlim_cur));
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            lim = raised;
    }
    // An unlimited or very large limit is counted as 65536, so the cap never exceeds 65536 - 128.
    const rlim_t files = lim.rlim_cur == RLIM_INFINITY ? kMost : std::min(lim.rlim_cur, kMost);
    return int(std::max<rlim_t>(files, 2 * HttpListener::kReservedFiles) -
               HttpListener::kReservedFiles);
}

} // namespace

// Content-Length counts the compact UTF-8 body. extraHeaders goes in as it is between the other
// headers, so each of its lines must end with CRLF.
QByteArray HttpErrorResponse(int status, const QByteArray& reason, const QString& message,
                             const QByteArray& extraHeaders) {
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("hiba"), message}})
                                .toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders +
           "Cache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

HttpListener::HttpListener(ConnectionLimits limits, QObject* parent)
    : QTcpServer(parent), limits_(limits), cap_(ConnectionCap()) {
    // Out of file handles for a moment, the server stops accepting; it
    // tries again instead of staying deaf.
    connect(this, &QTcpServer::acceptError, this,
            [this] { QTimer::singleShot(1000, this, [this] { resumeAccepting(); }); });
}

// Descriptors that cannot be wrapped are dropped without being counted.
void HttpListener::incomingConnection(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    if (useTls_) {
        auto* ssl = new QSslSocket(this);
        ssl->setSslConfiguration(tls_);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The read buffer limit is set only on plain sockets.
        socket->setReadBufferSize(kReadChunk);
    }
    // Made before the server's own reader, so it sees the bytes first.
    auto* guard = new ConnectionGuard(socket, this, limits_.requestSeconds * 1000,
                                      limits_.idleSeconds * 1000);
    // Refused connections are counted too, and closed() takes them off again.
    ++open_;
    // Counting before the refusal checks means the 33rd unpaired connection from one address, with
    // the default limit of 32, gets the 429.
    const int unpaired = ++unpaired_[guard->address()];
    if (open_ > cap_)
        guard->refuseNow(503, "Service Unavailable",
                         QStringLiteral("A kiszolgáló most túl sok kapcsolatot kezel. Próbálja "
                                        "újra később."));
    else if (unpaired > limits_.unpairedPerAddress)
        guard->refuseNow(429, "Too Many Requests",
                         QStringLiteral("Túl sok kapcsolat erről a címről."));
    // The socket is queued whether or not it was refused.
    addPendingConnection(socket);
}

void HttpListener::markPaired(QTcpSocket* socket) {
    // The guard was created with the socket as its first argument and is looked up among the
    // socket's direct children; a socket without one is ignored.
    auto* guard = socket->findChild<ConnectionGuard*>(QString(), Qt::FindDirectChildrenOnly);
    // A second call for the same connection does nothing, so the address is released only once.
    if (!guard || guard->paired())
        return;
    guard->setPaired();
    release(guard->address());
}

void HttpListener::webSocketOpened(const QHostAddress& peer, quint16 port) {
    // This is a linear search over the connections handed to the WebSocket side; the first guard
    // that carries the peer's address and port is told, and no match is ignored.
    for (ConnectionGuard* guard : std::as_const(handed_))
        if (guard->carries(peer, port)) {
            guard->webSocketOpened();
            return;
        }
}

void HttpListener::closed(const ConnectionGuard& guard) {
    handed_.remove(const_cast<ConnectionGuard*>(&guard));
    --open_;
    // A paired connection was already released by markPaired, so it is not released a second time
    // here.
    if (!guard.paired())
        release(guard.address());
}

void HttpListener::release(const QString& address) {
    const auto it = unpaired_.find(address);
    // An entry is erased when it reaches zero, so the hash holds only addresses that have unpaired
    // connections open.
    if (it != unpaired_.end() && --it.value() <= 0)
        unpaired_.erase(it);
}
