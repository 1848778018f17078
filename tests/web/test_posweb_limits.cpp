// The connection layer of posweb against a real server: requests judged
// before their body is read, whatever the packets; slow, idle and surplus
// connections closed; a huge upload leaves the memory flat.
#include "KitchenSeed.h"
#include "WebFloor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

TEST(PoswebLimits, RequestsAreJudgedBeforeTheirBodyWhateverThePackets) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    const QByteArray line = "/api/pincer/asztal/1/kuldes HTTP/1.1\r\n";
    const QByteArray common =
        "Host: 127.0.0.1\r\nContent-Type: application/json\r\n" + fl.cookies();
    const QByteArray body = SendBody("tamadas");
    const QByteArray length = "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    QList<QByteArray> trickled = {"POST " + line + common};
    for (int i = 0; i < 20; ++i)
        trickled << "X-Sor-" + QByteArray::number(i) + ": " + QByteArray(1000, 'a') + "\r\n";
    trickled << "\r\n" + body;
    struct Case {
        const char* what;
        QList<QByteArray> pieces;
        int status;
    } cases[] = {
        {"a split request line declaring 300 MB",
         {"P", "OST " + line + common + "Content-Length: 314572800\r\n\r\n", body},
         413},
        {"an unknown method", {"PROPFIND " + line + common + length + "\r\n" + body}, 501},
        {"an unknown method split", {"PR", "OPFIND " + line}, 501},
        {"bytes that are no request", {QByteArray("\x16\x03\x01\x02\x00", 5)}, 501},
        {"a method not served", {"PUT " + line + common + length + "\r\n" + body}, 405},
        {"a folded header hiding a chunked body",
         {"POST " + line + common + length + "X-Semmi: 1\r\n",
          " Transfer-Encoding: chunked\r\n\r\n", body},
         400},
        {"two different lengths",
         {"POST " + line + common + length + "Content-Length: 2\r\n\r\n" + body},
         400},
        {"a length that is no plain number",
         {"POST " + line + common + "Content-Length: +" + QByteArray::number(body.size()) +
          "\r\n\r\n" + body},
         400},
        {"a chunked body",
         {"POST " + line + common + "Transfer-Encoding: chunked\r\n\r\n",
          QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n"},
         400},
        {"headers trickled in 1 KB lines", trickled, 431},
        {"a body longer than declared",
         {"POST " + line + common + "Content-Length: 0\r\n\r\n" + body},
         501},
    };
    for (const Case& c : cases) {
        Client client(fl.web.port());
        ASSERT_TRUE(client.connected()) << c.what;
        client.send(c.pieces);
        const auto r = client.answer();
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_FALSE(QJsonDocument::fromJson(r.body).object().value("hiba").toString().isEmpty())
            << c.what;
        if (c.status == 405) {
            EXPECT_EQ(r.header("Allow"), "GET, HEAD, POST");
        }
        EXPECT_TRUE(client.closedWithin(5000)) << c.what;
    }
    EXPECT_EQ(fl.booked(), 0);

    // A sound request in odd pieces gets through once, on a connection kept
    // for the next one.
    const QByteArray whole = "POST " + line + common + length + "\r\n" + body;
    Client client(fl.web.port());
    client.send(
        {whole.left(1), whole.mid(1, 20), whole.mid(21, 200), whole.mid(221, 1), whole.mid(222)});
    const auto sent = client.answer();
    EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
    client.send({"GET /api/eszkoz HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fl.cookies() + "\r\n"});
    EXPECT_EQ(client.answer().status, 200);
    EXPECT_EQ(fl.booked(), 1);
}

TEST(PoswebLimits, TwoHugeUploadsLeaveTheMemoryFlat) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    const qint64 before = fl.web.peakMemoryKiB();
    ASSERT_GT(before, 0);
    // Each declares 300 MB after a split request line and sends on regardless.
    std::vector<std::unique_ptr<Client>> uploads;
    for (int i = 0; i < 2; ++i) {
        uploads.push_back(std::make_unique<Client>(fl.web.port()));
        uploads.back()->send({"P", "OST /api/pincer/asztal/1/kuldes HTTP/1.1\r\nHost: x\r\n" +
                                       fl.cookies() +
                                       "Content-Type: application/json\r\n"
                                       "Content-Length: 314572800\r\n\r\n"});
    }
    const QByteArray megabyte(1024 * 1024, '{');
    for (int mb = 0; mb < 300; ++mb)
        for (auto& u : uploads)
            if (u->connected()) {
                u->socket.write(megabyte);
                u->socket.waitForBytesWritten(3000);
            }
    for (auto& u : uploads)
        EXPECT_EQ(u->answer().status, 413);
    const qint64 growth = fl.web.peakMemoryKiB() - before;
    EXPECT_LT(growth, 20 * 1024) << "KiB";
    EXPECT_EQ(fl.booked(), 0);
}

TEST(PoswebLimits, SlowSilentAndIdleConnectionsAreClosed) {
    WebFloor fl("[Posweb]\r\nKeresIdo=1\r\nTetlenIdo=1\r\n");
    ASSERT_TRUE(fl.start());
    const QByteArray get = "GET /api/eszkoz HTTP/1.1\r\nHost: x\r\n" + fl.cookies() + "\r\n";

    // A head trickled a line at a time never completes: 408, then closed.
    Client slow(fl.web.port());
    slow.send({"GET /api/eszkoz HTTP/1.1\r\n"});
    for (int i = 0; i < 6; ++i)
        slow.send({"X-Lassu: " + QByteArray::number(i) + "\r\n"}, 300);
    EXPECT_EQ(slow.answer().status, 408);
    EXPECT_TRUE(slow.closedWithin(5000));

    // A connection that says nothing, and one that has had its answer.
    Client silent(fl.web.port());
    Client done(fl.web.port());
    done.send({get});
    EXPECT_EQ(done.answer().status, 200);
    EXPECT_TRUE(silent.closedWithin(5000));
    EXPECT_TRUE(done.closedWithin(5000));

    // A long poll owes its answer: it is not idle while it waits.
    const auto floor = fl.web.get("/api/pincer/asztalok", fl.cookies());
    const QByteArray seq =
        QByteArray::number(QJsonDocument::fromJson(floor.body).object().value("seq").toInteger());
    Client poll(fl.web.port());
    poll.send({"GET /api/pincer/valtozasok?since=" + seq + " HTTP/1.1\r\nHost: x\r\n" +
               fl.cookies() + "\r\n"});
    QThread::msleep(2500);
    OrderAndSend(fl.f.app, 2, 1, 1);
    const auto changes = poll.answer(8000);
    EXPECT_EQ(changes.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(changes.body).object().value("asztalok").toArray(),
              QJsonArray{2});
}

TEST(PoswebLimits, FakeWebSocketUpgradesAreAnsweredOrClosed) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    const QList<QByteArray> fakes = {
        // No "Connection: Upgrade": a plain request.
        "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n\r\n",
        // The switch asked for without the handshake's key.
        "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
        // Another protocol.
        "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n\r\n",
    };
    for (const QByteArray& fake : fakes) {
        Client client(fl.web.port());
        client.send({fake});
        const auto r = client.answer(12000);
        EXPECT_TRUE(r.status > 0 || client.closedWithin(1000)) << fake.toStdString();
    }
}

TEST(PoswebLimits, OneAddressHoldsOnlySoManyUnpairedConnections) {
    WebFloor fl("[Posweb]\r\nCimKapcsolat=4\r\n");
    ASSERT_TRUE(fl.start());
    // A paired device's connection does not count once it has shown itself.
    Client device(fl.web.port());
    device.send({"GET /api/eszkoz HTTP/1.1\r\nHost: x\r\n" + fl.cookies() + "\r\n"});
    EXPECT_EQ(device.answer().status, 200);

    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(std::make_unique<Client>(fl.web.port()));
    Client surplus(fl.web.port());
    surplus.send({"GET /parositas HTTP/1.1\r\nHost: x\r\n\r\n"});
    const auto refused = surplus.answer();
    EXPECT_NE(refused.status, 200);
    EXPECT_TRUE(surplus.closedWithin(5000));

    // One closes: there is room again.
    idle.front()->socket.disconnectFromHost();
    idle.front()->closedWithin(2000);
    QThread::msleep(200);
    Client next(fl.web.port());
    next.send({"GET /parositas HTTP/1.1\r\nHost: x\r\n\r\n"});
    EXPECT_EQ(next.answer().status, 200);
    // The paired device still works on its connection.
    device.send({"GET /api/eszkoz HTTP/1.1\r\nHost: x\r\n" + fl.cookies() + "\r\n"});
    EXPECT_EQ(device.answer().status, 200);
}

TEST(PoswebLimits, ConnectionsLeaveFileHandlesForTheStore) {
    WebFloor fl("[Posweb]\r\nCimKapcsolat=1000\r\n");
    fl.web.limitOpenFiles(200);
    ASSERT_TRUE(fl.start());
    // A phone on a connection of its own, then more connections than the
    // limit of open files allows.
    Client phone(fl.web.port());
    phone.send({"GET /api/eszkoz HTTP/1.1\r\nHost: x\r\n" + fl.cookies() + "\r\n"});
    ASSERT_EQ(phone.answer().status, 200);
    std::vector<std::unique_ptr<Client>> flood;
    for (int i = 0; i < 200; ++i)
        flood.push_back(std::make_unique<Client>(fl.web.port()));
    EXPECT_EQ(flood.back()->answer().status, 503);
    // The store still opens what it needs: the send is booked and printed.
    const QByteArray body = SendBody("fajlok");
    phone.send({"POST /api/pincer/asztal/1/kuldes HTTP/1.1\r\nHost: x\r\nContent-Type: "
                "application/json\r\n" +
                fl.cookies() + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                body});
    const auto sent = phone.answer();
    EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
    EXPECT_EQ(fl.booked(), 1);
}

// A client's frames must be masked: a masked ping is answered, an unmasked
// one ends the connection unanswered.
TEST(PoswebLimits, UnmaskedWebSocketFramesCloseTheConnection) {
    WebFloor fl;
    ASSERT_TRUE(fl.web.start());
    Client client(fl.web.port());
    client.send({"GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\nOrigin: http://127.0.0.1:" +
                 QByteArray::number(fl.web.port()) + "\r\n\r\n"});
    ASSERT_EQ(client.answer().status, 101);

    const auto pongs = [&client](int count) {
        QByteArray in;
        for (int i = 0; i < 50 && in.size() < 2 * count; ++i)
            if (client.socket.bytesAvailable() || client.socket.waitForReadyRead(100))
                in += client.socket.readAll();
        return in == QByteArray("\x8a\x00", 2).repeated(count);
    };
    // Two masked pings, the second split after its first byte.
    const QByteArray ping("\x89\x80\x11\x22\x33\x44", 6);
    client.send({ping + ping.left(1), ping.mid(1)});
    EXPECT_TRUE(pongs(2));
    // A text fragment of 200 bytes (its length in 16 bits) in pieces, then a
    // ping: still in step.
    QByteArray fragment("\x01\xfe\x00\xc8\x00\x00\x00\x00", 8);
    fragment += QByteArray(200, 'a');
    client.send({fragment.left(3), fragment.mid(3, 100), fragment.mid(103) + ping});
    EXPECT_TRUE(pongs(1));
    EXPECT_TRUE(client.connected());

    client.send({QByteArray("\x89\x00", 2)});
    EXPECT_TRUE(client.closedWithin(5000));
    EXPECT_FALSE(client.socket.readAll().contains(QByteArray("\x8a\x00", 2)));
}
