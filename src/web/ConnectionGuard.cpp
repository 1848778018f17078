#include "web/ConnectionGuard.h"

#include "web/HttpListener.h"
#include "web/RequestHead.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

namespace {

// How long a refused connection stays open, so that a client busy sending
// reads the refusal before the connection goes: until the client has been
// quiet for a moment, at most the linger time.
constexpr int kLingerMs = 2000;
constexpr int kQuietMs = 200;
// What a refused connection may still hold unread.
constexpr qint64 kRefusedBuffer = 16 * 1024;

} // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket* socket, HttpListener* listener, int requestMs,
                                 int idleMs)
    : QObject(socket), socket_(socket), listener_(listener),
      address_(socket->peerAddress().toString()), requestMs_(requestMs), idleMs_(idleMs) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ConnectionGuard::expired);
    reading_ = connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::arrived);
    connect(socket, &QTcpSocket::bytesWritten, this, &ConnectionGuard::answered);
    // A connection that never says anything is idle from the start.
    deadline_.start(idleMs_);
}

ConnectionGuard::~ConnectionGuard() {
    if (listener_)
        listener_->closed(*this);
}

void ConnectionGuard::arrived() {
    if (phase_ == Phase::Handed)
        return;
    if (phase_ == Phase::Refused) {
        // Left unread: the socket's small buffer fills and the client is
        // held back by its own network stack, at no cost here.
        if (!lingerEnd_.hasExpired())
            deadline_.start(int(std::min<qint64>(kQuietMs, lingerEnd_.remainingTime())));
        return;
    }
    const qint64 waiting = socket_->bytesAvailable();
    qint64 at = 0;
    while (at < waiting && phase_ != Phase::Refused) {
        if (phase_ == Phase::Body) {
            const qint64 n = std::min(bodyLeft_, waiting - at);
            bodyLeft_ -= n;
            at += n;
            if (bodyLeft_ == 0)
                completed();
            continue;
        }
        // Only the head is looked at: at most what it may still grow by.
        const qint64 room = HttpListener::kMaxHead + 1 - head_.size();
        const QByteArray bytes = socket_->peek(std::min(waiting, at + room));
        at += headBytes(QByteArrayView(bytes).sliced(at));
    }
    if (phase_ != Phase::Refused && !checkQueued_) {
        checkQueued_ = true;
        QMetaObject::invokeMethod(this, &ConnectionGuard::afterServer, Qt::QueuedConnection);
    }
}

qsizetype ConnectionGuard::headBytes(QByteArrayView bytes) {
    qsizetype skipped = 0;
    if (phase_ == Phase::Idle) {
        // Line ends between requests are allowed and mean nothing.
        while (skipped < bytes.size() && (bytes[skipped] == '\r' || bytes[skipped] == '\n'))
            ++skipped;
        if (skipped == bytes.size())
            return skipped;
        phase_ = Phase::Head;
        head_.clear();
        deadline_.start(requestMs_);
    }
    const qsizetype before = head_.size();
    head_.append(bytes.sliced(skipped));
    if (const RequestHead::Refusal r = RequestHead::CheckMethod(head_)) {
        refuse(r);
        return bytes.size();
    }
    const qsizetype end = RequestHead::HeadEnd(head_, before - 2);
    if (end < 0) {
        if (head_.size() > HttpListener::kMaxHead)
            refuse({431, "Request Header Fields Too Large",
                    QStringLiteral("A kérés fejléce túl nagy.")});
        return bytes.size();
    }
    const qsizetype beyond = head_.size() - end;
    const RequestHead::Verdict v =
        RequestHead::Judge(QByteArrayView(head_).first(end), HttpListener::kMaxBody);
    if (v.refusal) {
        refuse(v.refusal);
        return bytes.size();
    }
    head_.clear();
    head_.squeeze();
    upgrade_ = v.upgrade;
    bodyLeft_ = v.bodyLength;
    phase_ = Phase::Body;
    if (bodyLeft_ == 0)
        completed();
    return bytes.size() - beyond;
}

void ConnectionGuard::completed() {
    phase_ = Phase::Idle;
    owesAnswer_ = true;
    deadline_.stop();
}

void ConnectionGuard::afterServer() {
    checkQueued_ = false;
    if (phase_ == Phase::Refused || phase_ == Phase::Handed || reading_)
        return;
    // The server dropped the socket's readers: it handed the connection to
    // the WebSocket side, or gave up on a request its parser could not read
    // (and would leave the connection open and silent).
    if (upgrade_ && phase_ == Phase::Idle) {
        phase_ = Phase::Handed;
        deadline_.stop();
        connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::framesArrived);
        if (listener_)
            listener_->handed_.insert(this);
        return;
    }
    refuse({400, "Bad Request", QStringLiteral("Hibás kérés.")});
}

bool ConnectionGuard::carries(const QHostAddress& peer, quint16 port) const {
    return phase_ == Phase::Handed && socket_->peerPort() == port &&
           socket_->peerAddress().isEqual(peer);
}

void ConnectionGuard::webSocketOpened() {
    if (watchingFrames_)
        return;
    watchingFrames_ = true;
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::framesRead);
    // The handshake is read: what waits now are frames from their start.
    framesSeen_ = 0;
    framesArrived();
}

void ConnectionGuard::framesArrived() {
    if (!watchingFrames_)
        return;
    const qint64 waiting = socket_->bytesAvailable();
    if (waiting <= framesSeen_)
        return;
    const QByteArray bytes = socket_->peek(waiting);
    const qint64 from = std::min<qint64>(framesSeen_, bytes.size());
    framesSeen_ = bytes.size();
    if (frames_.take(QByteArrayView(bytes).sliced(from)))
        return;
    // A client's unmasked frame: the protocol has the connection end.
    socket_->abort();
}

void ConnectionGuard::framesRead() {
    framesSeen_ = socket_->bytesAvailable();
}

void ConnectionGuard::answered() {
    if (phase_ != Phase::Idle || !owesAnswer_ || socket_->bytesToWrite() > 0)
        return;
    owesAnswer_ = false;
    deadline_.start(idleMs_);
}

void ConnectionGuard::expired() {
    switch (phase_) {
    case Phase::Head:
    case Phase::Body:
        refuse({408, "Request Timeout", QStringLiteral("A kérés nem érkezett meg időben.")});
        return;
    case Phase::Idle:
        if (!owesAnswer_)
            socket_->disconnectFromHost();
        return;
    case Phase::Refused:
        // Quiet: the answer goes out and the connection closes; still
        // sending at the end of the linger time: it is cut off.
        if (socket_->state() == QAbstractSocket::ConnectedState && !lingerEnd_.hasExpired()) {
            socket_->disconnectFromHost();
            deadline_.start(int(lingerEnd_.remainingTime()));
        } else {
            socket_->abort();
        }
        return;
    case Phase::Handed:
        return;
    }
}

void ConnectionGuard::refuse(const RequestHead::Refusal& r) {
    phase_ = Phase::Refused;
    head_.clear();
    head_.squeeze();
    // Nothing more of this connection is read, by the server or anyone:
    // the connection stays until the client has been quiet for a moment
    // (it read the answer) or the linger time is up, then closes.
    QObject::disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    reading_ = connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::arrived);
    socket_->readAll();
    socket_->setReadBufferSize(kRefusedBuffer);
    socket_->write(HttpErrorResponse(r.status, r.reason, r.message,
                                     r.methodNotAllowed ? QByteArray("Allow: GET, HEAD, POST\r\n")
                                                        : QByteArray()));
    lingerEnd_.setRemainingTime(kLingerMs);
    deadline_.start(kQuietMs);
}

void ConnectionGuard::refuseNow(int status, const QByteArray& reason, const QString& message) {
    phase_ = Phase::Refused;
    socket_->write(HttpErrorResponse(status, reason, message));
    socket_->disconnectFromHost();
    // Should the client not take the answer, the connection goes all the same.
    lingerEnd_.setRemainingTime(0);
    deadline_.start(kLingerMs);
}
