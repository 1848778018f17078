// The module zelmoone-network: downloads on Qt Network (see NetworkModule.h).
// It uses only Qt, so it needs nothing of the program.
#include "core/network/NetworkModule.h"

#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrl>

// Runs the GET to completion on a local event loop that ignores user input. The caller blocks
// while timers and network events still run, and each readyRead passes its part straight to out.
extern "C" Q_DECL_EXPORT bool zo_http_get(const QUrl& url, int timeoutMs, QIODevice& out,
                                          bool& writeFailed, QString& reason) {
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = net.get(request);
    writeFailed = false;
    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (out.write(chunk) != chunk.size())
            writeFailed = true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, take);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished has already emitted finished, so waiting for that signal
    // would never end.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Writes whatever is still buffered after the last readyRead.
    take();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reason = ok ? QString() : reply->errorString();
    delete reply;
    return ok;
}

extern "C" Q_DECL_EXPORT bool zo_https_post(const QUrl& url, const HttpsPost& post, int& status,
                                            QByteArray& answer, QString& reason) {
    status = 0;
    answer.clear();
    QFile certFile(post.certificateFile);
    QFile keyFile(post.keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("A tanúsítvány vagy a kulcs nem olvasható.");
        return false;
    }
    const QList<QSslCertificate> certs = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    // The key is read as an RSA key in PEM; a key that cannot be read that way is null and stops
    // the call below.
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    if (certs.isEmpty() || key.isNull()) {
        reason = QStringLiteral("A tanúsítvány vagy a kulcs nem tölthető be.");
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Only the file's first certificate is sent as the client certificate.
    tls.setLocalCertificate(certs.first());
    tls.setPrivateKey(key);
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(post.timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto& [name, value] : post.headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = net.post(request, post.body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Status 0 means no HTTP answer came, for example on a connection, TLS or time-out failure;
    // any real status, 404 or 500 included, returns true with its body.
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer = reply->readAll();
    const bool answered = status != 0;
    reason = answered ? QString() : reply->errorString();
    delete reply;
    return answered;
}
