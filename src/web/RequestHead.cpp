/*
 * Screens the raw bytes of a request before the HTTP server's parser reads them, and refuses what
 * that parser would accept too easily. CheckMethod judges the method from however many bytes of
 * the request line have arrived so far. HeadEnd finds where the head ends. Judge then reads the
 * finished head's header lines and returns the declared body length and whether a protocol switch
 * is asked for. Each refusal carries a status, its reason phrase and a message, and an empty
 * Refusal means the request may go on.
 */
#include "web/RequestHead.h"

#include <QList>

namespace RequestHead {

namespace {

// Served methods are let through. The other standard methods are answered 405, and anything else
// is answered 501.
const QByteArray kServed[] = {"GET", "HEAD", "POST"};
const QByteArray kOtherStandard[] = {"PUT", "DELETE", "PATCH", "OPTIONS", "CONNECT", "TRACE"};

Refusal BadRequest(const QString& message) {
    return {400, "Bad Request", message};
}

bool IsDigits(QByteArrayView v) {
    // At most 18 digits, so toLongLong cannot overflow qint64, which allows 19. An empty value is
    // refused.
    if (v.isEmpty() || v.size() > 18)
        return false;
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// One header line split at its colon: the name in lower case and the value
// without the blanks around it.
struct Field {
    QByteArray name;
    QByteArray value;
};

// A line with no colon becomes a name with an empty value. A bare "Content-Length" line therefore
// fails IsDigits.
Field Split(QByteArrayView line) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return {line.toByteArray().toLower(), {}};
    return {line.first(colon).toByteArray().trimmed().toLower(),
            line.sliced(colon + 1).toByteArray().trimmed()};
}

} // namespace

Refusal CheckMethod(QByteArrayView start) {
    const qsizetype space = start.indexOf(' ');
    const QByteArrayView token = space < 0 ? start : start.first(space);
    // A space means the method token is complete. Without one, the bytes so far are only a prefix
    // that may still grow: "PO" could become POST, but "X" can never become any method.
    const bool whole = space >= 0;
    auto matches = [&](const QByteArray& m) {
        // An empty prefix matches every method by startsWith, so nothing is refused yet. A request
        // line that starts with a space gives an empty whole token, which gets 501.
        return whole ? token == QByteArrayView(m) : QByteArrayView(m).startsWith(token);
    };
    for (const QByteArray& m : kServed)
        if (matches(m))
            return {};
    for (const QByteArray& m : kOtherStandard)
        if (matches(m)) {
            // A prefix such as "PU" is only refused once the token is complete, because served
            // methods were checked first.
            if (!whole)
                return {};
            Refusal r{405, "Method Not Allowed", QStringLiteral("Nem támogatott kérés.")};
            r.methodNotAllowed = true;
            return r;
        }
    return {501, "Not Implemented", QStringLiteral("Ismeretlen kérésfajta.")};
}

// For "GET / HTTP/1.1\r\n\r\n" the second '\n' is at 17, so this returns 18, the size. A negative
// from counts as 0.
qsizetype HeadEnd(QByteArrayView bytes, qsizetype from) {
    for (qsizetype i = std::max<qsizetype>(from, 0); i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        // The line that starts after this line end is empty.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return -1;
}

Verdict Judge(QByteArrayView head, qint64 maxBody) {
    Verdict v;
    QList<QByteArrayView> lines;
    // Because of <=, the piece after the last '\n' (even an empty one) becomes a line, and an
    // empty head yields one empty line.
    for (qsizetype from = 0; from <= head.size();) {
        qsizetype end = head.indexOf('\n', from);
        if (end < 0)
            end = head.size();
        QByteArrayView line = head.sliced(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        from = end + 1;
    }
    int lengths = 0;
    bool connectionUpgrade = false;
    bool upgradeHeader = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.isEmpty())
            continue;
        if (line.front() == ' ' || line.front() == '\t') {
            v.refusal = BadRequest(QStringLiteral("A kérés fejléce hibás (folytatósor)."));
            return v;
        }
        const Field f = Split(line);
        if (f.name == "content-length") {
            // A second Content-Length is refused even when it repeats the same value. "5,5" and
            // "-1" fail IsDigits, while blanks around the value were trimmed.
            if (++lengths > 1 || !IsDigits(f.value)) {
                v.refusal = BadRequest(QStringLiteral("A kérés hossza hibás."));
                return v;
            }
            v.bodyLength = f.value.toLongLong();
        } else if (f.name == "transfer-encoding") {
            // No call of this server takes a body of unknown length.
            v.refusal = BadRequest(QStringLiteral("A kérés hosszát meg kell adni."));
            return v;
        } else if (f.name == "upgrade") {
            upgradeHeader = true;
        } else if (f.name == "connection") {
            // "keep-alive, Upgrade" sets the flag, because options are trimmed and compared
            // without case.
            for (const QByteArray& option : f.value.split(','))
                connectionUpgrade = connectionUpgrade ||
                                    option.trimmed().compare("upgrade", Qt::CaseInsensitive) == 0;
        }
    }
    // Checked after every header, so a head with no Content-Length has length 0. With maxBody
    // 65536, a length of 70000 gets 413 naming 64 KiB.
    if (v.bodyLength > maxBody) {
        v.refusal = {413, "Payload Too Large",
                     QStringLiteral("A kérés túl nagy (legfeljebb %1 KiB).").arg(maxBody / 1024)};
        return v;
    }
    // Only the Upgrade header and an "upgrade" Connection option together ask for a switch.
    v.upgrade = upgradeHeader && connectionUpgrade;
    return v;
}

} // namespace RequestHead
