#pragma once

#include "web/MaskedFrames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class HttpListener;
class QHostAddress;
class QTcpSocket;
namespace RequestHead {
struct Refusal;
}

// Watches one connection of the web server from before the HTTP server reads
// it. Its slot on readyRead runs first: it counts every byte that arrives
// until the request it belongs to is complete, whatever the packets, and
// refuses a request (answers, reads nothing more and closes) as soon as
// its method, its head or its size rules it out, before the server has read
// the body. The server drains the socket at every arrival, so what waits on
// the socket when the slot runs is exactly what has just come.
//
// Time limits: a request must be complete within the request time of its
// first byte ("408"); a connection that has no request on the way and owes
// no answer is closed after the idle time (also a new one that says
// nothing). A connection the server hands to the WebSocket side is then
// watched only for the masks of its frames: a client's unmasked frame ends
// the connection before the WebSocket reads it. The kitchen feed has its
// own limits.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    ConnectionGuard(QTcpSocket* socket, HttpListener* listener, int requestMs, int idleMs);
    ~ConnectionGuard() override;

    // Refuses the connection before anything is read (too many connections).
    void refuseNow(int status, const QByteArray& reason, const QString& message);

    const QString& address() const { return address_; }
    // Whether this is the handed connection of that peer.
    bool carries(const QHostAddress& peer, quint16 port) const;
    // Its WebSocket is open: the frames are watched from here on.
    void webSocketOpened();
    bool paired() const { return paired_; }
    void setPaired() { paired_ = true; }

private:
    enum class Phase { Idle, Head, Body, Refused, Handed };

    void arrived();
    // Takes bytes of a request head; returns how many belong to it.
    qsizetype headBytes(QByteArrayView bytes);
    void completed();
    void afterServer();
    void answered();
    void expired();
    void refuse(const RequestHead::Refusal& r);
    void armIdle();
    // Frames: framesArrived is connected at the handover, before the
    // WebSocket's reader exists, so it sees every arrival before the
    // WebSocket reads it; framesRead is connected after that reader and
    // notes what it left unread.
    void framesArrived();
    void framesRead();

    QTcpSocket* socket_;
    QPointer<HttpListener> listener_;
    QString address_;
    int requestMs_;
    int idleMs_;
    Phase phase_ = Phase::Idle;
    QByteArray head_;
    qint64 bodyLeft_ = 0;
    bool upgrade_ = false;
    bool owesAnswer_ = false;
    bool checkQueued_ = false;
    bool paired_ = false;
    QTimer deadline_;
    QDeadlineTimer lingerEnd_;
    QMetaObject::Connection reading_;
    bool watchingFrames_ = false;
    MaskedFrames frames_;
    qint64 framesSeen_ = 0; // bytes waiting on the socket that frames_ has taken
};
