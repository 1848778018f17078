/*
 * Starts a real posweb for each test on a store seeded with a small kitchen. Over HTTP, HTTPS and
 * the kitchen WebSocket, it checks how devices pair, how bad requests and guesses are refused, and
 * how screens resume. Kitchen supplies the store and the station, PoswebProcess the server, and
 * Screen the WebSocket side. The till's orders and revocations are written straight into the store
 * while the server runs, and must reach the server from there. Several tests kill and restart the
 * same PoswebProcess to check what survives a restart.
 */
#include "KitchenScreen.h"
#include "KitchenSeed.h"
#include "PoswebProcess.h"
#include "TestDataFolder.h"
#include "core/Database.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/SecretGuesses.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

// A store with a small kitchen (KitchenSeed) opened by a posweb of its own.
struct Kitchen {
    Kitchen() {
        f.app.clock.setFixed({}); // posweb judges pairing codes by the real clock
        station = SeedKitchen(f.app);
    }
    // Orders qty of the item on the table and sends it to the kitchen through the till.
    void order(int table, int item, int qty) { OrderAndSend(f.app, table, item, qty); }
    // Pairs a kitchen screen for the seeded station directly in the store and returns its token.
    QString pairedToken() { return PairKitchenScreen(f.app, station); }

    TestDataFolder f;
    int station = 0;
};

QJsonObject Body(const PoswebProcess::Response& r) {
    return QJsonDocument::fromJson(r.body).object();
}

} // namespace

TEST(PoswebHttp, PairingGivesATokenThatOpensThePagesUntilRevoked) {
    Kitchen k;
    PoswebProcess web(k.f.store());
    ASSERT_TRUE(web.start());

    // Without a token only the pairing page is served.
    EXPECT_EQ(web.get("/konyha").status, 302);
    EXPECT_EQ(web.get("/konyha").header("Location"), "/parositas");
    EXPECT_EQ(web.get("/static/konyha.js").status, 401);
    EXPECT_EQ(web.get("/parositas").status, 200);
    EXPECT_EQ(web.get("/static/parositas.js").status, 200);

    // The code is created in the store by the test, and the server must accept it from there.
    const PairingCode code =
        NewPairingCode(k.f.app, kDeviceKitchen, k.station, QStringLiteral("http://x"));
    const auto paired =
        web.postJson("/api/parositas",
                     QJsonDocument(QJsonObject{{"kod", code.code}, {"nev", "Tablet"}}).toJson());
    ASSERT_EQ(paired.status, 200) << paired.body.toStdString();
    const QByteArray token = Body(paired).value("token").toString().toLatin1();
    ASSERT_FALSE(token.isEmpty());
    // The token comes back both in the body and as an HttpOnly cookie.
    EXPECT_TRUE(paired.header("Set-Cookie").startsWith("zo_eszkoz=" + token));
    EXPECT_TRUE(paired.header("Set-Cookie").contains("HttpOnly"));

    // The code works once.
    const auto twice =
        web.postJson("/api/parositas", QJsonDocument(QJsonObject{{"kod", code.code}}).toJson());
    EXPECT_EQ(twice.status, 403);
    EXPECT_FALSE(Body(twice).value("hiba").toString().isEmpty());

    const QByteArray cookie = "Cookie: zo_eszkoz=" + token + "\r\n";
    // The same token is accepted as a cookie and as a bearer header.
    const QByteArray bearer = "Authorization: Bearer " + token + "\r\n";
    EXPECT_EQ(web.get("/konyha", cookie).status, 200);
    EXPECT_EQ(web.get("/static/konyha.js", cookie).status, 200);
    EXPECT_EQ(web.get("/api/eszkoz", bearer).status, 200);
    EXPECT_EQ(Body(web.get("/api/eszkoz", bearer)).value("name").toString(), "Tablet");
    EXPECT_EQ(web.get("/static/nincs.js", cookie).status, 404);

    Screen screen;
    ASSERT_TRUE(screen.open(web.port()));
    screen.hello(QString::fromLatin1(token), -1);
    ASSERT_FALSE(screen.next("welcome").isEmpty());

    const int id = int(Body(web.get("/api/eszkoz", bearer)).value("id").toInt());
    RevokeDevice(k.f.app, id);
    // The open screen is told and cut off; the token opens nothing any more.
    const QJsonObject cut = screen.next("error");
    EXPECT_TRUE(cut.value("unpaired").toBool());
    EXPECT_TRUE(screen.closedWithin(3000));
    EXPECT_EQ(web.get("/api/eszkoz", bearer).status, 401);
    EXPECT_EQ(web.get("/konyha", cookie).status, 302);
    // A new socket presenting the revoked token gets the same error.
    Screen late;
    ASSERT_TRUE(late.open(web.port()));
    late.hello(QString::fromLatin1(token), -1);
    EXPECT_TRUE(late.next("error").value("unpaired").toBool());
}

TEST(PoswebHttp, PairingCodeGuessesAreSlowedAcrossARestart) {
    Kitchen k;
    PoswebProcess web(k.f.store());
    ASSERT_TRUE(web.start());
    const auto pair = [&](const QString& code) {
        return web.postJson("/api/parositas", QJsonDocument(QJsonObject{{"kod", code}}).toJson());
    };
    // Each wrong code uses up one free guess and gets 403; the codes differ only in their last
    // character.
    for (int i = 0; i < kFreeStoreGuesses; ++i)
        EXPECT_EQ(pair(QStringLiteral("AAAA-AAA%1").arg(i + 2)).status, 403) << i;
    const auto slowed = pair(QStringLiteral("AAAA-AAAZ"));
    EXPECT_EQ(slowed.status, 429);
    // The wait must exceed kStoreGuessDelayMs / 2000; for a delay of 10000, that means at least 6.
    EXPECT_GT(Body(slowed).value("varj").toInt(), kStoreGuessDelayMs / 2000);
    EXPECT_TRUE(Body(slowed).value("hiba").toString().contains(QStringLiteral("párosító kód")));

    // A restarted server still waits, for a right code too.
    web.kill();
    ASSERT_TRUE(web.start());
    const PairingCode code =
        NewPairingCode(k.f.app, kDeviceKitchen, k.station, QStringLiteral("http://x"));
    // The slowing survives the restart: even a valid code fresh from the store gets 429, and no
    // device is saved.
    EXPECT_EQ(pair(code.code).status, 429);
    EXPECT_TRUE(ListDevices(k.f.db).empty());
}

TEST(PoswebHttp, MalformedAndOversizedRequestsAreRefusedInHungarian) {
    Kitchen k;
    PoswebProcess web(k.f.store());
    ASSERT_TRUE(web.start());
    // Each body goes to the pairing endpoint as JSON; shape errors give 400, a well-formed unknown
    // code gives 403, and every refusal carries a message.
    struct Case {
        const char* what;
        QByteArray body;
        int status;
    } cases[] = {
        {"not JSON", "{kod:", 400},
        {"an array", "[1,2]", 400},
        {"code of the wrong type", R"({"kod": 12345678})", 400},
        {"unknown field", R"({"kod": "ABCD-EFGH", "admin": true})", 400},
        {"name too long", R"({"kod": "ABCD-EFGH", "nev": ")" + QByteArray(41, 'x') + "\"}", 400},
        {"unknown code", R"({"kod": "ABCD-EFGH"})", 403},
    };
    for (const Case& c : cases) {
        const auto r = web.postJson("/api/parositas", c.body);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_FALSE(Body(r).value("hiba").toString().isEmpty()) << c.what;
    }
    // Not declared as JSON; a page of another site.
    EXPECT_EQ(web.raw("POST /api/parositas HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                      "Content-Length: 2\r\n\r\n{}")
                  .status,
              415);
    // A cross-site Origin is refused with 403, even with a well-formed body.
    EXPECT_EQ(web.postJson("/api/parositas", R"({"kod":"ABCD-EFGH"})",
                           "Origin: http://gonosz.example\r\n")
                  .status,
              403);

    // A declared body over the cap is refused before it is read; so is one
    // that is sent.
    const auto declared = web.raw("POST /api/parositas HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                  "application/json\r\nContent-Length: 10000000\r\n\r\n{");
    EXPECT_EQ(declared.status, 413);
    EXPECT_TRUE(QJsonDocument::fromJson(declared.body)
                    .object()
                    .value("hiba")
                    .toString()
                    .contains(QStringLiteral("túl nagy")));
    // About 70 KiB actually sent, with a matching Content-Length.
    const QByteArray big = R"({"kod":")" + QByteArray(70 * 1024, 'A') + R"("})";
    EXPECT_EQ(web.postJson("/api/parositas", big).status, 413);
    // The server still answers.
    EXPECT_EQ(web.get("/parositas").status, 200);
}

TEST(PoswebHttp, WebSocketChecksOriginAndHello) {
    Kitchen k;
    const QString token = k.pairedToken();
    PoswebProcess web(k.f.store());
    ASSERT_TRUE(web.start());

    Screen foreign;
    // The foreign origin may be refused at the handshake; if it is let in, it must be closed
    // within 3 seconds.
    if (foreign.open(web.port(), QStringLiteral("http://gonosz.example"))) {
        EXPECT_TRUE(foreign.closedWithin(3000));
    }

    Screen bad;
    ASSERT_TRUE(bad.open(web.port(), QStringLiteral("http://127.0.0.1:%1").arg(web.port())));
    // since must be a number; the string gets an error, and the socket is closed.
    bad.send({{"t", "hello"}, {"token", token}, {"since", "sok"}});
    EXPECT_FALSE(bad.next("error").value("message").toString().isEmpty());
    EXPECT_TRUE(bad.closedWithin(3000));

    Screen early;
    ASSERT_TRUE(early.open(web.port()));
    // A bump sent before any hello is answered with an error.
    early.send({{"t", "bump"}, {"op", "x"}, {"lines", QJsonArray{1}}});
    EXPECT_FALSE(early.next("error").isEmpty());
}

TEST(PoswebHttp, ScreenResumesAfterADropWithNothingMissedOrDoubled) {
    Kitchen k;
    const QString token = k.pairedToken();
    k.order(1, 1, 2);
    PoswebProcess web(k.f.store());
    ASSERT_TRUE(web.start());

    Screen screen;
    ASSERT_TRUE(screen.open(web.port()));
    screen.hello(token, -1);
    const QJsonObject first = screen.next("state");
    ASSERT_EQ(first.value("cards").toArray().size(), 1);
    // The sequence of this state is kept, to resume from after the drop.
    const qint64 seen = first.value("seq").toInteger();

    // Dropped without a word; meanwhile the till sends to the other table.
    screen.drop();
    k.order(2, 2, 1);

    Screen back;
    ASSERT_TRUE(back.open(web.port()));
    // Resuming from the kept sequence must bring the missed send: two cards, from distinct runs.
    back.hello(token, seen);
    const QJsonObject resumed = back.next("state");
    ASSERT_FALSE(resumed.isEmpty());
    EXPECT_GT(resumed.value("seq").toInteger(), seen);
    const QJsonArray cards = resumed.value("cards").toArray();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_NE(cards[0].toObject().value("run"), cards[1].toObject().value("run"));

    // A screen that saw everything hears "current" and nothing else.
    Screen upToDate;
    ASSERT_TRUE(upToDate.open(web.port()));
    upToDate.hello(token, resumed.value("seq").toInteger());
    // A hello at the latest sequence gets "current", carrying that same sequence.
    EXPECT_EQ(upToDate.next("current").value("seq").toInteger(), resumed.value("seq").toInteger());
    // The till's next send reaches the connected screens by itself.
    k.order(1, 3, 1);
    EXPECT_FALSE(upToDate.stateWith(3).isEmpty());
    EXPECT_FALSE(back.stateWith(3).isEmpty());

    // A bump sent twice with one id (the answer was lost) is applied once.
    const int line = cards[0].toObject().value("lines").toArray()[0].toObject().value("id").toInt();
    const QJsonObject bump{{"t", "bump"}, {"op", "op-1"}, {"lines", QJsonArray{line}}};
    back.send(bump);
    const QJsonObject done = back.next("done");
    EXPECT_TRUE(done.value("ok").toBool()) << done.value("message").toString().toStdString();
    back.send(bump);
    const QJsonObject again = back.next("done");
    // The repeated op id gets the first bump's answer with the same sequence, and only one line is
    // recorded as bumped.
    EXPECT_EQ(again.value("seq"), done.value("seq"));
    const auto recent = RecentlyBumped(k.f.db, k.station, 20);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].lineId, line);
    // The other screen hears of it: the bumped card left.
    EXPECT_FALSE(upToDate.stateWith(2).isEmpty());
}

TEST(PoswebHttp, RestartedServerResumesWithTheSameSequence) {
    Kitchen k;
    const QString token = k.pairedToken();
    k.order(1, 1, 1);
    PoswebProcess web(k.f.store());
    ASSERT_TRUE(web.start());
    Screen screen;
    ASSERT_TRUE(screen.open(web.port()));
    screen.hello(token, -1);
    const qint64 seen = screen.next("state").value("seq").toInteger();

    // Between kill and start, the till sends another order, which the restarted server must find
    // in the store.
    web.kill();
    k.order(1, 2, 3);
    ASSERT_TRUE(web.start());
    Screen back;
    ASSERT_TRUE(back.open(web.port()));
    back.hello(token, seen);
    const QJsonObject state = back.next("state");
    ASSERT_FALSE(state.isEmpty());
    int lines = 0;
    for (const QJsonValue& c : state.value("cards").toArray())
        lines += c.toObject().value("lines").toArray().size();
    // One line from each order, with none lost or repeated across the restart.
    EXPECT_EQ(lines, 2);
}

TEST(PoswebHttp, ServesHttpsWithTheCertificateOfTheSettings) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    Kitchen k;
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("posweb.crt"));
    const QString key = dir.filePath(QStringLiteral("posweb.key"));
    QProcess make;
    make.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                         "/CN=127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0);
    // Naming the certificate in the settings also switches this PoswebProcess's own requests to
    // TLS.
    PoswebProcess web(k.f.store(), "[Posweb]\r\nTanusitvany=" + cert.toLocal8Bit() +
                                       "\r\nKulcs=" + key.toLocal8Bit() + "\r\n");
    ASSERT_TRUE(web.start());
    const auto page = web.get("/parositas");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("Eszköz párosítása"));
    EXPECT_TRUE(page.header("Strict-Transport-Security").startsWith("max-age="));
    // TLS 1.3, or TLS 1.2 with a forward-secret AEAD suite; nothing weaker.
    auto handshake = [&](QSsl::SslProtocol protocol, const char* cipher) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setProtocol(protocol);
        if (cipher) {
            const QSslCipher only(QString::fromLatin1(cipher));
            EXPECT_FALSE(only.isNull()) << cipher;
            c.setCiphers({only});
        }
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        QSslSocket s;
        s.setSslConfiguration(c);
        s.connectToHostEncrypted(QStringLiteral("127.0.0.1"), web.port());
        return s.waitForEncrypted(5000);
    };
    EXPECT_TRUE(handshake(QSsl::TlsV1_3, nullptr));
    EXPECT_TRUE(handshake(QSsl::TlsV1_2, "ECDHE-RSA-AES128-GCM-SHA256"));
    EXPECT_FALSE(handshake(QSsl::TlsV1_2, "AES256-GCM-SHA384")) << "no forward secrecy";
    EXPECT_FALSE(handshake(QSsl::TlsV1_2, "ECDHE-RSA-AES256-SHA384")) << "not AEAD";
    // The device cookie is only sent back over TLS.
    const PairingCode code =
        NewPairingCode(k.f.app, kDeviceKitchen, k.station, QStringLiteral("https://x"));
    const auto paired =
        web.postJson("/api/parositas", QJsonDocument(QJsonObject{{"kod", code.code}}).toJson());
    ASSERT_EQ(paired.status, 200);
    // Under TLS, the device cookie carries the Secure flag.
    EXPECT_TRUE(paired.header("Set-Cookie").contains("Secure"));
}
