#pragma once

#include <QSslConfiguration>
#include <QTcpServer>

// The listening socket of the web server. Each connection gets a guard that
// looks at the head of every request before the server reads its body: a
// declared body over the cap, a chunked upload or a head that does not end
// within a few kilobytes is answered "413"/"431" and the connection closed,
// so nobody can make the server buffer a large upload. With a TLS
// configuration every connection is encrypted.
class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 64 * 1024;
    static constexpr qint64 kMaxHead = 16 * 1024;

    explicit HttpListener(QObject* parent = nullptr) : QTcpServer(parent) {}
    void setTls(const QSslConfiguration& tls) {
        tls_ = tls;
        useTls_ = true;
    }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslConfiguration tls_;
    bool useTls_ = false;
};

// A refusal the guard or the server writes: a JSON body {"hiba": message}.
QByteArray HttpErrorResponse(int status, const QByteArray& reason, const QString& message);
