/*
 * Provides helpers for the waiter phone API. Client holds a raw socket that writes a request in
 * separate, timed pieces. WebFloor seeds a store with a paired phone, starts posweb on it, logs
 * the waiter in, and keeps the device and session cookies for later requests.
 */
#include "WebFloor.h"

#include "KitchenSeed.h"
#include "core/SqlHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

Client::Client(quint16 port) {
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    socket.waitForConnected(5000);
    // Turns off send coalescing, so each piece written by send() can leave in a packet of its own.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void Client::send(const QList<QByteArray>& pieces, int pauseMs) {
    for (const QByteArray& p : pieces) {
        socket.write(p);
        socket.waitForBytesWritten(5000);
        QThread::msleep(pauseMs);
    }
}

bool Client::closedWithin(int ms) {
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(ms);
    return socket.state() == QAbstractSocket::UnconnectedState;
}

QByteArray Json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray SendBody(const QByteArray& op) {
    return Json({{"op", QString::fromLatin1(op)},
                 {"sorok", QJsonArray{QJsonObject{{"cikk", 1}, {"db", 1}, {"megj", ""}}}}});
}

WebFloor::WebFloor(const QByteArray& extraIni) : web(f.store(), extraIni) {
    f.app.clock.setFixed({}); // posweb judges codes and days by the real clock
    SeedKitchen(f.app);
    OpenWaiterDay(f.app);
    SeedWaiterWithPin(f.app, QStringLiteral("1234"), QStringLiteral("Anna"));
    WriteFilePrinter(web.settingsFolder());
    // The pairing token becomes the device cookie that start() sends with the PIN.
    token = PairWaiterPhone(f.app).toLatin1();
}

bool WebFloor::start() {
    if (!web.start())
        return false;
    const auto in = web.postJson("/api/pincer/belepes", Json({{"pin", "1234"}}),
                                 "Cookie: zo_eszkoz=" + token + "\r\n");
    const QByteArray set = in.header("Set-Cookie");
    // "zo_pincer=" is 10 bytes long, so "zo_pincer=abc; Path=/" gives "abc".
    session = set.mid(10, set.indexOf(';') - 10);
    return in.status == 200;
}

QByteArray WebFloor::cookies() const {
    return "Cookie: zo_eszkoz=" + token + "; zo_pincer=" + session + "\r\n";
}

int WebFloor::booked() {
    // Returns -1 when the count cannot be read.
    return SqlInt(f.db, QStringLiteral("SELECT COUNT(*) FROM rendelma;"), -1);
}
