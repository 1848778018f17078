// What posweb's answers give away, against a real server: no store details
// in errors, only canonical table numbers, a revoked device's long poll
// ended, the kitchen screen known by its cookie alone.
#include "KitchenSeed.h"
#include "WebFloor.h"
#include "core/Database.h"
#include "service/Devices.h"
#include "web/WebReply.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

// Parses the answer body as a JSON object; a body that is not an object gives an empty one.
QJsonObject Body(const PoswebProcess::Response& r) {
    return QJsonDocument::fromJson(r.body).object();
}

} // namespace

TEST(PoswebAnswers, OnlyCanonicalTableNumbersReachATable) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    const QByteArray headers =
        "Host: 127.0.0.1\r\nContent-Type: application/json\r\n" + fl.cookies();
    const QByteArray body = SendBody("kanonikus");
    // A lenient number parser would read each of these spellings as table 1; each one must miss
    // the route, for both a read and a send.
    for (const QByteArray table : {"+1", "%201", "01", "1%20", "0x1", "1.0"}) {
        const QByteArray path = "/api/pincer/asztal/" + table;
        EXPECT_EQ(fl.web.get(path, fl.cookies()).status, 404) << table.toStdString();
        const auto sent =
            fl.web.raw("POST " + path + "/kuldes HTTP/1.1\r\n" + headers +
                       "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(sent.status, 404) << table.toStdString();
    }
    // None of the refused sends reached the store.
    EXPECT_EQ(fl.booked(), 0);
    // The canonical spelling still answers, so the 404s above came from the number and not from
    // the cookies.
    EXPECT_EQ(fl.web.get("/api/pincer/asztal/1", fl.cookies()).status, 200);
}

TEST(PoswebAnswers, ErrorsSpeakHungarianAndKeepTheStoreToTheLog) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    // Each query carries percent-encoded control bytes, embedded or alone, and each must be
    // refused with a message.
    for (const QByteArray q : {"%00", "a%00b", "%1B%5B2J"}) {
        const auto r = fl.web.get("/api/pincer/cikkek?q=" + q, fl.cookies());
        EXPECT_EQ(r.status, 400) << q.toStdString();
        EXPECT_FALSE(Body(r).value("hiba").toString().isEmpty());
    }
    // A store that fails under the server (here: a table gone) is a 503
    // that names neither the store nor its statement.
    fl.f.db.exec(QStringLiteral("ALTER TABLE eszkoz RENAME TO eszkoz_regi;"));
    const auto down = fl.web.get("/api/eszkoz", fl.cookies());
    EXPECT_EQ(down.status, 503);
    const QString said = Body(down).value("hiba").toString();
    EXPECT_TRUE(said.contains(QStringLiteral("adatbázis"))) << said.toStdString();
    // The body may name neither the renamed table, nor SQL, the server address or any database
    // engine.
    for (const char* secret : {"eszkoz", "SELECT", "127.0.0.1", "5432", "sqlite", "postgres"})
        EXPECT_FALSE(down.body.contains(secret)) << down.body.toStdString();
}

TEST(PoswebAnswers, ARevokedDevicesLongPollIsEndedNotAnswered) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    const auto floor = fl.web.get("/api/pincer/asztalok", fl.cookies());
    const QByteArray seq = QByteArray::number(Body(floor).value("seq").toInteger());
    const int id = Body(fl.web.get("/api/eszkoz", fl.cookies())).value("id").toInt();
    // A Client is used because raw() would block until the answer; this way the poll stays open
    // while the device is revoked.
    Client poll(fl.web.port());
    // Asking since the current sequence leaves the server nothing to report, so it holds the
    // request open.
    poll.send({"GET /api/pincer/valtozasok?since=" + seq + " HTTP/1.1\r\nHost: x\r\n" +
               fl.cookies() + "\r\n"});
    RevokeDevice(fl.f.app, id);
    const auto ended = poll.answer(10000);
    EXPECT_EQ(ended.status, 401);
    EXPECT_FALSE(Body(ended).contains("asztalok"));
}

TEST(PoswebAnswers, AKitchenScreenIsKnownByItsCookieAlone) {
    WebFloor fl;
    // Only the server is started, because the kitchen screen needs no waiter login.
    ASSERT_TRUE(fl.web.start());
    const int station = SaveScreenStation(fl.f.app, QStringLiteral("Pult"));
    const QString token = PairKitchenScreen(fl.f.app, station);
    QWebSocket ws;
    QList<QJsonObject> inbox;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& t) {
        inbox << QJsonDocument::fromJson(t.toUtf8()).object();
    });
    QNetworkRequest req(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(fl.web.port())));
    req.setRawHeader("Cookie", "zo_eszkoz=" + token.toLatin1());
    ws.open(req);
    // Waits for the connection, or for at most 5 seconds.
    QEventLoop loop;
    QObject::connect(&ws, &QWebSocket::connected, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(ws.state(), QAbstractSocket::ConnectedState);
    ws.sendTextMessage(QStringLiteral(R"({"t":"hello","since":-1})"));
    // This wait ends on the first message; the handler connected earlier runs first, so the
    // message is already in inbox.
    QObject::connect(&ws, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(inbox.isEmpty());
    EXPECT_EQ(inbox.first().value("t").toString(), "welcome");
}

// The cookie name must match whole. A longer name or a prefixed one does not count, the first of
// two equal names wins, and an empty header gives an empty value.
TEST(PoswebAnswers, TheCookieReaderFindsOnlyTheWholeName) {
    const struct {
        const char* header;
        const char* value;
    } cases[] = {
        {"zo_eszkoz=abc", "abc"},
        {"zo_tema=sotet;  zo_eszkoz=abc ; zo_pincer=x", "abc"},
        {"zo_eszkoz_regi=old; zo_eszkoz=new", "new"},
        {"xzo_eszkoz=old", ""},
        {"zo_eszkoz=first; zo_eszkoz=second", "first"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CookieValue(c.header, kDeviceCookie), QByteArray(c.value)) << c.header;
}

// Without the device cookie, the server distinguishes only the root redirect, shared static files
// and a wrong method. With the cookie, trailing slashes and hidden files miss, and the phone is
// refused the kitchen page.
TEST(PoswebAnswers, EveryPathFindsItsOwnRouteOrNone) {
    WebFloor fl;
    ASSERT_TRUE(fl.start());
    const QByteArray phone = "Cookie: zo_eszkoz=" + fl.token + "\r\n";
    const struct {
        const char* request;
        bool paired;
        int status;
    } cases[] = {
        {"GET / ", false, 302},
        {"GET /nincs ", false, 401},
        {"GET /static/pincer.js ", false, 401},
        {"GET /static/kozos.css ", false, 200},
        {"HEAD /parositas ", false, 405},
        {"GET / ", true, 200},
        {"GET /nincs/ ", true, 404},
        {"GET /parositas/ ", true, 404},
        {"GET /static/.rejtett ", true, 404},
        {"GET /konyha ", true, 403},
        {"POST /konyha ", true, 405},
        {"GET /api/eszkoz/ ", true, 404},
    };
    for (const auto& c : cases) {
        // The case strings end in a space, so the HTTP version follows the path directly.
        const QByteArray request = QByteArray(c.request) + "HTTP/1.1\r\nHost: x\r\n" +
                                   (c.paired ? phone : QByteArray()) + "Content-Length: 0\r\n\r\n";
        EXPECT_EQ(fl.web.raw(request).status, c.status) << c.request << c.paired;
    }
}
