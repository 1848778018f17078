#pragma once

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
