#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;
class QUrl;

// The downloads over HTTP live in a module of their own (zelmoone-network,
// built from NetworkModule.cpp), opened on first use: Qt Network and the
// Kerberos and proxy libraries it pulls in are then loaded by the one action
// that downloads, not at every start of the till.
inline constexpr char kNetworkModule[] = "zelmoone-network";

// The module's function: an HTTP or HTTPS GET whose body is written to out as
// it arrives, waiting at most timeoutMs between two parts. False when the
// transfer failed, with the network's reason; writeFailed tells whether out
// refused a part.
using HttpGetFn = bool (*)(const QUrl& url, int timeoutMs, QIODevice& out, bool& writeFailed,
                           QString& reason);
inline constexpr char kHttpGet[] = "zo_http_get";

// The module's HTTPS POST with a client certificate (the NTAK data supply):
// the body with the given headers, the TLS connection authenticated by the
// certificate and key (PEM files) and checked against the system's trusted
// certificates (QSslConfiguration::defaultConfiguration()). False when no
// answer came (the reason says why); otherwise status and answer hold the
// HTTP status and body, whatever the status.
struct HttpsPost {
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString certificateFile;
    QString keyFile;
    int timeoutMs = 30000;
};
using HttpsPostFn = bool (*)(const QUrl& url, const HttpsPost& post, int& status,
                             QByteArray& answer, QString& reason);
inline constexpr char kHttpsPost[] = "zo_https_post";
