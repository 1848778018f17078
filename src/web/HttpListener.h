#pragma once

#include <QHash>
#include <QSet>
#include <QSslConfiguration>
#include <QTcpServer>

class ConnectionGuard;

// What one connection and one address may take of the web server.
struct ConnectionLimits {
    int requestSeconds = 10;     // from a request's first byte to its last
    int idleSeconds = 15;        // a connection with nothing on the way
    int unpairedPerAddress = 32; // open connections of one address before it shows a device
};

// The listening socket of the web server. Every connection gets a guard
// (ConnectionGuard) that judges each request before the server reads its
// body and closes connections that take too long. An address holds at most
// so many connections that have not yet shown a paired device, and all
// connections together leave a reserve of file handles for the store (the
// process's limit of open files is raised to its ceiling first). With a TLS
// configuration every connection is encrypted.
class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 64 * 1024;
    static constexpr qint64 kMaxHead = 16 * 1024;
    // File handles kept for the store, its log and the printers.
    static constexpr int kReservedFiles = 128;

    explicit HttpListener(ConnectionLimits limits, QObject* parent = nullptr);
    void setTls(const QSslConfiguration& tls) {
        tls_ = tls;
        useTls_ = true;
    }

    // The connection carried a paired device's token: it no longer counts
    // against its address.
    void markPaired(QTcpSocket* socket);

    // The WebSocket of that peer is open (its handshake answered): from now
    // on the masks of its frames are watched (ConnectionGuard).
    void webSocketOpened(const QHostAddress& peer, quint16 port);

    int openConnections() const { return open_; }
    int connectionCap() const { return cap_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class ConnectionGuard;
    void closed(const ConnectionGuard& guard);
    void release(const QString& address);

    ConnectionLimits limits_;
    QSslConfiguration tls_;
    bool useTls_ = false;
    int cap_ = 0;
    int open_ = 0;
    QHash<QString, int> unpaired_;
    // The connections handed to the WebSocket side.
    QSet<ConnectionGuard*> handed_;
};

// A refusal the guard or the server writes: a JSON body {"hiba": message};
// extraHeaders are whole header lines.
QByteArray HttpErrorResponse(int status, const QByteArray& reason, const QString& message,
                             const QByteArray& extraHeaders = {});
