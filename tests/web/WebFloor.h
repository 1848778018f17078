#pragma once

#include "PoswebProcess.h"
#include "TestDataFolder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QTcpSocket>

// A raw connection to a posweb that sends its pieces in packets of their own.
class Client {
public:
    explicit Client(quint16 port);
    bool connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QList<QByteArray>& pieces, int pauseMs = 30);
    PoswebProcess::Response answer(int ms = 5000) {
        return PoswebProcess::ReadResponse(socket, ms);
    }
    // Whether the server closed the connection within ms.
    bool closedWithin(int ms);

    QTcpSocket socket;
};

QByteArray Json(const QJsonObject& o);
// A send of one item 1 to a table under the op id: booked if it gets through.
QByteArray SendBody(const QByteArray& op);

// A store with tables 1..2 (items 1..3 on printer 1, a "FILE" port printer),
// the day open, waiter "Anna" with the PIN 1234 on a paired phone, and a
// posweb of its own with extra settings lines; start() logs Anna in.
struct WebFloor {
    explicit WebFloor(const QByteArray& extraIni = {});
    bool start();
    // The phone's device and session cookies as a header line.
    QByteArray cookies() const;
    int booked();

    TestDataFolder f;
    PoswebProcess web;
    QByteArray token;
    QByteArray session;
};
