#include "web/HttpListener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

namespace {

// Watches the bytes waiting on the socket at each arrival, before the HTTP
// server drains them. Only the start of a request is judged: a head either
// arrives whole in its first bytes or is refused for its size.
void Guard(QTcpSocket* socket) {
    if (socket->property("zoRefused").toBool()) {
        socket->readAll();
        return;
    }
    const QByteArray waiting = socket->peek(HttpListener::kMaxHead + 4);
    // The middle of a body, or a WebSocket frame after the upgrade.
    static const QByteArray methods[] = {"GET ",  "POST ",    "PUT ",  "DELETE ",
                                         "HEAD ", "OPTIONS ", "PATCH "};
    bool requestStart = false;
    for (const QByteArray& m : methods)
        requestStart = requestStart || waiting.startsWith(m);
    if (!requestStart)
        return;
    const qsizetype headEnd = waiting.indexOf("\r\n\r\n");
    QByteArray refusal;
    if (headEnd < 0) {
        if (waiting.size() > HttpListener::kMaxHead)
            refusal = HttpErrorResponse(431, "Request Header Fields Too Large",
                                        QStringLiteral("A kérés fejléce túl nagy."));
    } else {
        const QByteArray head = waiting.left(headEnd).toLower();
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.startsWith("content-length:")) {
                bool ok = false;
                const qint64 n = l.mid(15).trimmed().toLongLong(&ok);
                if (!ok || n > HttpListener::kMaxBody)
                    refusal =
                        HttpErrorResponse(413, "Payload Too Large",
                                          QStringLiteral("A kérés túl nagy (legfeljebb %1 KiB).")
                                              .arg(HttpListener::kMaxBody / 1024));
            } else if (l.startsWith("transfer-encoding:") && l.contains("chunked")) {
                refusal = HttpErrorResponse(411, "Length Required",
                                            QStringLiteral("A kérés hosszát meg kell adni."));
            }
        }
    }
    if (refusal.isEmpty())
        return;
    // Nothing more of this connection reaches the server: the answer goes out
    // and the connection closes.
    socket->setProperty("zoRefused", true);
    socket->readAll();
    socket->write(refusal);
    socket->disconnectFromHost();
}

} // namespace

QByteArray HttpErrorResponse(int status, const QByteArray& reason, const QString& message) {
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("hiba"), message}})
                                .toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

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
    }
    // Connected before the server's own reader, so it sees the bytes first.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { Guard(socket); });
    addPendingConnection(socket);
}
