#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The few things the connection guard judges in the raw head of a request
// before the HTTP server reads on. The server's own parser reads the
// request; these checks only refuse what it would take too leniently: an
// unknown method, folded header lines, a length given twice, a chunked body.
namespace RequestHead {

// A refusal: the status, its reason phrase and a Hungarian message.
struct Refusal {
    int status = 0; // 0: nothing to refuse
    QByteArray reason;
    QString message;
    bool methodNotAllowed = false; // 405: the answer names the methods served

    explicit operator bool() const { return status != 0; }
};

// The start of a request line (any number of its first bytes): a refusal
// once its method can no longer be one this server serves (GET, HEAD,
// POST): 405 for another standard method, 501 for anything else.
Refusal CheckMethod(QByteArrayView start);

// The offset just past the empty line that ends the head in bytes (a CRLF
// or a bare LF line end), searching from from; -1 when it has not come yet.
qsizetype HeadEnd(QByteArrayView bytes, qsizetype from = 0);

struct Verdict {
    Refusal refusal;
    qint64 bodyLength = 0; // the declared Content-Length
    bool upgrade = false;  // asks to switch protocols (a WebSocket)
};

// A whole head (request line and header lines, without the empty line):
// refuses folded lines, a Transfer-Encoding, a Content-Length that is not
// one plain number or is given twice, and a declared body over maxBody.
Verdict Judge(QByteArrayView head, qint64 maxBody);

} // namespace RequestHead
