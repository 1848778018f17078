// The module zelmoone-network: downloads on Qt Network (see NetworkModule.h).
// It uses only Qt, so it needs nothing of the program.
#include "core/network/NetworkModule.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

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
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    take();
    const bool ok = reply->error() == QNetworkReply::NoError;
    reason = ok ? QString() : reply->errorString();
    delete reply;
    return ok;
}
