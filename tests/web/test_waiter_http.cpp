// The waiters' phones over HTTP against a real posweb: PIN login per device,
// the slow-down of wrong PINs, what a waiter may reach, sends applied once,
// refusals of malformed requests, and the long poll.
#include "KitchenScreen.h"
#include "KitchenSeed.h"
#include "PoswebProcess.h"
#include "TestDataFolder.h"
#include "app/DbSettings.h"
#include "core/Database.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "service/Board.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/SecretGuesses.h"
#include "service/Settlement.h"
#include "service/ui/TablePanel.h"
#include "web/PoswebServer.h"
#include "web/WaiterSessions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

QJsonObject Body(const PoswebProcess::Response& r) {
    return QJsonDocument::fromJson(r.body).object();
}

QByteArray Json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A paired device on the wire, with its waiter session once logged in.
struct Phone {
    const PoswebProcess& web;
    QByteArray token;
    QByteArray session;

    QByteArray cookies() const {
        QByteArray c = "Cookie: zo_eszkoz=" + token;
        if (!session.isEmpty())
            c += "; zo_pincer=" + session;
        return c + "\r\n";
    }
    PoswebProcess::Response get(const QByteArray& path) const { return web.get(path, cookies()); }
    PoswebProcess::Response post(const QByteArray& path, const QJsonObject& body) const {
        return web.postJson(path, Json(body), cookies());
    }
    PoswebProcess::Response login(const QString& pin) {
        const auto r = post("/api/pincer/belepes", {{"pin", pin}});
        const QByteArray set = r.header("Set-Cookie");
        if (r.status == 200 && set.startsWith("zo_pincer="))
            session = set.mid(10, set.indexOf(';') - 10);
        return r;
    }
};

// A store with tables 1..4, items 1..3 on printer 1 (a "FILE" port printer
// of the server; the kitchen's station keeps its paper tickets), the day open, waiter 2 "Anna" with
// the PIN 1234 and a posweb of its own.
struct Floor {
    Floor() : web(f.store()) {
        f.app.clock.setFixed({}); // posweb judges codes and days by the real clock
        station = SeedKitchen(f.app, 4);
        KitchenStation st = LoadStation(f.db, station);
        st.paper = true;
        SaveStation(f.app, st);
        OpenWaiterDay(f.app);
        waiter = SeedWaiterWithPin(f.app, QStringLiteral("1234"), QStringLiteral("Anna"));
        WriteFilePrinter(web.settingsFolder());
    }
    Phone phone() { return Phone{web, PairWaiterPhone(f.app).toLatin1(), {}}; }
    int count(const QString& sql) { return SqlInt(f.db, sql, -1); }
    QByteArray printed() const {
        QFile file(QDir(web.workFolder()).filePath(QStringLiteral("FILE")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The printer's file once it holds text (the server prints on threads of
    // its own, the answer may leave before the paper).
    bool waitPrinted(const QByteArray& text) const {
        for (int i = 0; i < 200; ++i) {
            if (printed().contains(text))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TestDataFolder f;
    PoswebProcess web;
    int waiter = 0;
    int station = 0;
};

QJsonObject Send(const QString& op, std::initializer_list<std::pair<int, int>> lines) {
    QJsonArray sorok;
    for (const auto& [item, qty] : lines)
        sorok.append(QJsonObject{{"cikk", item}, {"db", qty}, {"megj", ""}});
    return {{"op", op}, {"sorok", sorok}};
}

} // namespace

TEST(WaiterHttp, APinOpensASessionOfTheDeviceForTheWaiterCallsOnly) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    Phone kitchen{fl.web, PairKitchenScreen(fl.f.app, fl.station).toLatin1(), {}};

    // No device, a kitchen screen, or no session yet.
    EXPECT_EQ(fl.web.get("/api/pincer/asztalok").status, 401);
    EXPECT_EQ(kitchen.get("/api/pincer/asztalok").status, 403);
    EXPECT_EQ(kitchen.login("1234").status, 403);
    const auto noSession = phone.get("/api/pincer/asztalok");
    EXPECT_EQ(noSession.status, 401);
    EXPECT_TRUE(Body(noSession).value("belepes").toBool());

    EXPECT_EQ(phone.login("9999").status, 401);
    const auto in = phone.login("1234");
    ASSERT_EQ(in.status, 200) << in.body.toStdString();
    EXPECT_EQ(Body(in).value("pincer").toObject().value("nev").toString(), "Anna");
    EXPECT_EQ(Body(in).value("ures_perc").toInt(), 5);
    EXPECT_FALSE(Body(in).value("fizethet").toBool());
    EXPECT_TRUE(in.header("Set-Cookie").contains("HttpOnly"));
    EXPECT_TRUE(in.header("Set-Cookie").contains("SameSite=Strict"));
    EXPECT_FALSE(in.body.contains("1234"));

    // The session is bound to the device: another phone cannot use it.
    Phone thief = fl.phone();
    thief.session = phone.session;
    EXPECT_EQ(thief.get("/api/pincer/asztalok").status, 401);

    const auto floor = phone.get("/api/pincer/asztalok");
    ASSERT_EQ(floor.status, 200);
    const QJsonArray tables = Body(floor).value("asztalok").toArray();
    ASSERT_EQ(tables.size(), 4);
    EXPECT_EQ(tables[0].toObject().value("allapot").toString(), "szabad");
    EXPECT_TRUE(tables[0].toObject().value("hely").isObject());
    EXPECT_EQ(Body(phone.get("/api/pincer/cikkek?q=GULYAS")).value("cikkek").toArray().size(), 1)
        << "case and accents ignored";
    EXPECT_EQ(phone.get("/api/pincer/stornookok").status, 200);

    // A waiter reaches neither the kitchen nor anything else; the kitchen screen no waiter call.
    EXPECT_EQ(phone.get("/konyha").status, 403);
    EXPECT_EQ(phone.get("/api/pincer/beallitasok").status, 404);
    EXPECT_EQ(kitchen.post("/api/pincer/asztal/1/kuldes", Send("k1", {{1, 1}})).status, 403);
    // The waiter's page for a waiter's phone.
    EXPECT_EQ(phone.get("/").status, 200);

    // Logged out, the session is gone.
    EXPECT_EQ(phone.post("/api/pincer/kilepes", {}).status, 200);
    EXPECT_EQ(phone.get("/api/pincer/asztalok").status, 401);
    // A revoked device reaches nothing, its session neither.
    ASSERT_EQ(phone.login("1234").status, 200);
    const int id = Body(phone.get("/api/eszkoz")).value("id").toInt();
    RevokeDevice(fl.f.app, id);
    EXPECT_EQ(phone.get("/api/pincer/asztalok").status, 401);
    EXPECT_FALSE(Body(phone.get("/api/pincer/asztalok")).value("belepes").toBool());
}

TEST(WaiterHttp, WrongPinsSlowDownTheDeviceThenTheWholeStore) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone slow = fl.phone();
    Phone other = fl.phone();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slow.login("0000").status, 401) << "the first two are free, the third checked";
    // Now the device waits 1 s, then 2, 4 … s: the answer comes at once,
    // naming the wait (on a slow machine a wait may pass before the next
    // try, so the next ones count too).
    PoswebProcess::Response wait;
    int wrong = 3;
    for (int i = 0; i < 6 && wait.status != 429; ++i)
        if ((wait = slow.login("0000")).status == 401)
            ++wrong;
    ASSERT_EQ(wait.status, 429);
    EXPECT_GE(Body(wait).value("varj").toInt(), 1);
    EXPECT_TRUE(Body(wait).value("hiba").toString().contains(QStringLiteral("másodperc")));
    EXPECT_FALSE(wait.header("Retry-After").isEmpty());
    // Another phone is not slowed while the store has had few wrong PINs …
    if (wrong < kFreeStoreGuesses) {
        EXPECT_EQ(other.login("1234").status, 200);
    }
    // … but once it has, every phone waits, the right PIN too.
    while (wrong < kFreeStoreGuesses && other.login("0000").status == 401)
        ++wrong;
    const auto store = other.login("1234");
    EXPECT_EQ(store.status, 429);
    EXPECT_GT(Body(store).value("varj").toInt(), kStoreGuessDelayMs / 2000);
    EXPECT_EQ(fl.phone().login("1234").status, 429) << "a new phone too";
}

// Two wrong PINs and then one's own, over and over, on two phones: the right
// PIN clears nothing, a restart neither, and the store's PINs are not tried
// faster than the store's wait allows.
TEST(WaiterHttp, GuessingBetweenOnesOwnPinIsSlowedAcrossARestart) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phones[] = {fl.phone(), fl.phone()};
    int checkedWrong = 0;
    int slowed = 0;
    int pin = 0;
    for (int round = 0; round < 8; ++round)
        for (Phone& phone : phones) {
            for (int i = 0; i < 2; ++i) {
                const auto r =
                    phone.login(QStringLiteral("%1").arg(pin++, 4, 10, QLatin1Char('0')));
                checkedWrong += r.status == 401;
                slowed += r.status == 429;
            }
            const int own = phone.login("1234").status;
            EXPECT_TRUE(own == 200 || own == 429) << own;
        }
    EXPECT_EQ(checkedWrong, kFreeStoreGuesses) << "the store waits after the first few";
    EXPECT_GT(slowed, 0);

    fl.web.kill();
    ASSERT_TRUE(fl.web.start());
    const auto after = phones[1].login("0042");
    EXPECT_EQ(after.status, 429) << after.body.toStdString();
    EXPECT_EQ(phones[0].login("1234").status, 429);
    // The owner is told which device guessed once the store was slowed.
    const std::vector<GuessingDevice> guessing = GuessingDevices(fl.f.db);
    ASSERT_EQ(guessing.size(), 1u);
    EXPECT_EQ(guessing[0].device.id, Body(phones[0].get("/api/eszkoz")).value("id").toInt());
}

TEST(WaiterHttp, StornoPasswordGuessesAreSlowedForTheWholeStore) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    ExecSql(fl.f.db, QStringLiteral("UPDATE beallit SET stornojelszo = ?;"),
            {HashSecret(QStringLiteral("titok"))});
    Phone phones[] = {fl.phone(), fl.phone()};
    for (Phone& p : phones)
        ASSERT_EQ(p.login("1234").status, 200);
    const auto sent = phones[0].post("/api/pincer/asztal/2/kuldes", Send("k1", {{1, 1}}));
    ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
    const int line = Body(sent).value("sorok").toArray()[0].toInt();
    const auto storno = [&](Phone& p, const QString& password, const QString& op) {
        return p.post("/api/pincer/asztal/2/storno",
                      {{"op", op}, {"sor", line}, {"jelszo", password}, {"ok", 1}});
    };
    int wrong = 0;
    int slowed = 0;
    for (int i = 0; i < 8; ++i) {
        const int status =
            storno(phones[i % 2], QStringLiteral("rossz%1").arg(i), QStringLiteral("s%1").arg(i))
                .status;
        wrong += status == 403;
        slowed += status == 429;
    }
    EXPECT_EQ(wrong, kFreeStoreGuesses);
    EXPECT_EQ(slowed, 8 - kFreeStoreGuesses);
    const auto right = storno(phones[1], QStringLiteral("titok"), QStringLiteral("ok"));
    EXPECT_EQ(right.status, 429) << "the right password waits too";
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE torolve = 'I';")), 0);
}

TEST(WaiterHttp, ASendIsBookedPrintedAndAppliedOnceUnderItsId) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);

    const QJsonObject order = Send("a1b2-c3", {{1, 2}, {3, 1}});
    const auto first = phone.post("/api/pincer/asztal/2/kuldes", order);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QJsonArray lines = Body(first).value("sorok").toArray();
    EXPECT_EQ(lines.size(), 2);
    // Printed, or still printing when the answer left (it waits for the paper
    // only briefly).
    const QJsonObject paper = Body(first).value("nyomtatas").toObject();
    EXPECT_TRUE(paper.value("ok").toBool() || paper.value("folyamatban").toBool())
        << first.body.toStdString();
    // The kitchen ticket went to printer 1, a port printer "FILE".
    EXPECT_TRUE(fl.waitPrinted("Palacsinta")) << fl.printed().toStdString();
    EXPECT_TRUE(fl.printed().contains("Asztal 2"));

    // A retry after a lost answer: the same result, nothing booked again.
    const auto again = phone.post("/api/pincer/asztal/2/kuldes", order);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(Body(again).value("sorok").toArray(), lines);
    EXPECT_TRUE(Body(again).value("ismetles").toBool());
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 2);
    // Booked with the session's waiter; the table shows it.
    EXPECT_EQ(
        fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE pincer = %1;").arg(fl.waiter)),
        2);
    const QJsonObject table = Body(phone.get("/api/pincer/asztal/2"));
    EXPECT_EQ(table.value("osszeg").toDouble(), 3000);
    EXPECT_EQ(table.value("asztal").toObject().value("allapot").toString(), "foglalt");
    EXPECT_TRUE(table.value("sorok").toArray()[0].toObject().value("kuldve").toBool());
    EXPECT_EQ(table.value("sorok").toArray()[0].toObject().value("pincer").toString(), "Anna");

    // The guest bill prints on printer 1 and books nothing.
    const auto bill = phone.post("/api/pincer/asztal/2/szamla", {{"op", "b1"}});
    ASSERT_EQ(bill.status, 200) << bill.body.toStdString();
    EXPECT_TRUE(Body(bill).value("nyomtatas").toObject().value("ok").toBool());
    // Windows-1250 bytes: "SZÁMLA ELŐNÉZET", the total of 3000.
    EXPECT_TRUE(fl.printed().contains("SZ\xc1MLA EL\xd5N\xc9ZET")) << fl.printed().toStdString();
    EXPECT_TRUE(fl.printed().contains("3000"));

    // Storno with the password checked on the server, slowed like PINs.
    ExecSql(fl.f.db, QStringLiteral("UPDATE beallit SET stornojelszo = ?;"),
            {HashSecret(QStringLiteral("titok"))});
    const int line = lines[0].toInt();
    QJsonObject storno{{"op", "s1"}, {"sor", line}, {"jelszo", "rossz"}, {"ok", 1}};
    EXPECT_EQ(phone.post("/api/pincer/asztal/2/storno", storno).status, 403);
    storno["jelszo"] = "titok";
    EXPECT_EQ(phone.post("/api/pincer/asztal/2/storno", storno).status, 200);
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE torolve = 'I';")), 1);

    // The guests move to table 4.
    const auto moved = phone.post("/api/pincer/asztal/2/atul", {{"op", "m1"}, {"cel", 4}});
    ASSERT_EQ(moved.status, 200) << moved.body.toStdString();
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 4;")), 2);
}

TEST(WaiterHttp, AUsedIdWithAnotherRequestIsRefusedWithAConflict) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    ASSERT_EQ(phone.post("/api/pincer/asztal/2/kuldes", Send("d1", {{1, 2}})).status, 200);
    const struct {
        const char* what;
        QByteArray path;
        QJsonObject body;
    } cases[] = {
        {"other lines", "/api/pincer/asztal/2/kuldes", Send("d1", {{3, 1}})},
        {"another quantity", "/api/pincer/asztal/2/kuldes", Send("d1", {{1, 3}})},
        {"another table", "/api/pincer/asztal/3/kuldes", Send("d1", {{1, 2}})},
        {"a move", "/api/pincer/asztal/2/atul", {{"op", "d1"}, {"cel", 4}}},
    };
    for (const auto& c : cases) {
        const auto r = phone.post(c.path, c.body);
        EXPECT_EQ(r.status, 409) << c.what << ": " << r.body.toStdString();
        EXPECT_TRUE(Body(r).value("hiba").toString().contains(QStringLiteral("másik kérés")))
            << c.what;
    }
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 1);
    EXPECT_EQ(
        fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE asztal = 2 AND db = 2;")), 1);
    EXPECT_EQ(phone.post("/api/pincer/asztal/2/kuldes", Send("d1", {{1, 2}})).status, 200)
        << "the same request is still a repeat";
}

TEST(WaiterHttp, AServerKilledBeforeTheTicketPrintedSaysSoAndPrintsItAfterARestart) {
    Floor fl;
    // A printer that takes no data: the server hangs in the print and is killed.
    const QString port = QDir(fl.web.workFolder()).filePath(QStringLiteral("FILE"));
    ASSERT_EQ(mkfifo(QFile::encodeName(port).constData(), 0600), 0);
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    const QJsonObject order = Send("crash-1", {{1, 2}, {3, 1}});
    std::thread sending([&] { phone.post("/api/pincer/asztal/2/kuldes", order); });
    const QString unfinished =
        QStringLiteral("SELECT COUNT(*) FROM konyhakor WHERE allapot = 'F';");
    for (int i = 0; i < 200 && fl.count(unfinished) < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(fl.count(unfinished), 1) << "booked, the ticket not printed";
    fl.web.kill();
    sending.join();
    ASSERT_TRUE(QFile::remove(port));

    // Restarted, the page repeats the send: nothing booked again, and the
    // answer says the ticket did not print.
    ASSERT_TRUE(fl.web.start());
    ASSERT_EQ(phone.login("1234").status, 200);
    const auto repeat = phone.post("/api/pincer/asztal/2/kuldes", order);
    ASSERT_EQ(repeat.status, 200) << repeat.body.toStdString();
    EXPECT_TRUE(Body(repeat).value("ismetles").toBool());
    const QJsonObject paper = Body(repeat).value("nyomtatas").toObject();
    EXPECT_FALSE(paper.value("ok").toBool());
    EXPECT_TRUE(paper.value("uzenet").toString().contains(QStringLiteral("Nem nyomtatott blokk")))
        << repeat.body.toStdString();
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 2);
    EXPECT_EQ(Body(phone.get("/api/pincer/asztal/2")).value("nemnyomtatott").toInt(), 2);

    // Once the run is older than any print takes, the server prints it: at a
    // start, as here, or on its next look.
    fl.web.kill();
    ExecSql(fl.f.db, QStringLiteral("UPDATE konyhakor SET felvett = '2000-01-01T00:00:00';"));
    ASSERT_TRUE(fl.web.start());
    for (int i = 0; i < 200 && fl.count(unfinished) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fl.count(unfinished), 0);
    EXPECT_TRUE(fl.waitPrinted("Palacsinta")) << fl.printed().toStdString();
    ASSERT_EQ(phone.login("1234").status, 200);
    const auto printed = phone.post("/api/pincer/asztal/2/kuldes", order);
    EXPECT_TRUE(Body(printed).value("nyomtatas").toObject().value("ok").toBool())
        << printed.body.toStdString();
    EXPECT_EQ(Body(phone.get("/api/pincer/asztal/2")).value("nemnyomtatott").toInt(), 0);
}

TEST(WaiterHttp, APrinterThatTakesNoDataHoldsUpNeitherTheServerNorTheSend) {
    Floor fl;
    // Printer 2 is a device that takes no data (a FIFO nobody reads): the
    // cheese goes there, the soup to printer 1.
    const QString stuck = QDir(fl.web.workFolder()).filePath(QStringLiteral("nyomtato2"));
    ASSERT_EQ(mkfifo(QFile::encodeName(stuck).constData(), 0600), 0);
    WritePortPrinters(fl.web.settingsFolder(), {QStringLiteral("FILE"), stuck});
    ExecSql(fl.f.db, QStringLiteral("UPDATE cikkszam SET port1 = '2' WHERE cikkazon = 2;"));
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    TablePanel till(fl.f.app);
    till.refresh();
    Screen kitchen;
    ASSERT_TRUE(kitchen.open(fl.web.port()));
    kitchen.hello(PairKitchenScreen(fl.f.app, fl.station), -1);
    ASSERT_FALSE(kitchen.next("welcome").isEmpty());

    const QJsonObject order = Send("fifo-1", {{1, 1}, {2, 1}});
    PoswebProcess::Response sent;
    std::thread sending([&] { sent = phone.post("/api/pincer/asztal/1/kuldes", order); });
    for (int i = 0; i < 200 && fl.count(QStringLiteral("SELECT COUNT(*) FROM konyhakor;")) < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // While the ticket hangs in printer 2, the server answers everyone else.
    EXPECT_EQ(phone.get("/api/eszkoz").status, 200);
    EXPECT_EQ(phone.get("/api/pincer/asztal/1").status, 200);
    sending.join();
    // The send is answered without waiting for the paper.
    ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
    EXPECT_TRUE(Body(sent).value("nyomtatas").toObject().value("folyamatban").toBool())
        << sent.body.toStdString();

    // After the time limit the cheese is left unsent, shown to the waiter and
    // offered with the next send; the soup reached the kitchen.
    const QString unfinished =
        QStringLiteral("SELECT COUNT(*) FROM konyhakor WHERE allapot = 'F';");
    for (int i = 0; i < 600 && fl.count(unfinished) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fl.count(unfinished), 0);
    EXPECT_TRUE(fl.waitPrinted("Guly")) << fl.printed().toStdString();
    EXPECT_EQ(Body(phone.get("/api/pincer/asztal/1")).value("nemnyomtatott").toInt(), 1);
    const auto repeat = phone.post("/api/pincer/asztal/1/kuldes", order);
    EXPECT_FALSE(Body(repeat).value("nyomtatas").toObject().value("ok").toBool())
        << repeat.body.toStdString();

    // The printer still hangs: the next send is not held up by it, and says so.
    const auto next = phone.post("/api/pincer/asztal/1/kuldes", Send("fifo-2", {{3, 1}}));
    ASSERT_EQ(next.status, 200) << next.body.toStdString();
    const QJsonObject paper = Body(next).value("nyomtatas").toObject();
    EXPECT_TRUE(
        paper.value("uzenet").toString().contains(QStringLiteral("A(z) 2. nyomtató nem válaszol")))
        << next.body.toStdString();
    // The kitchen's screens hear of it too.
    EXPECT_EQ(kitchen.next("alert").value("message").toString(),
              QStringLiteral("A(z) 2. nyomtató nem válaszol."));
    // And the open till, above its board, by itself; each message is noted
    // for the tills once, however often the printer is tried meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !till.printerNotice()->isHidden(); }, 10000));
    EXPECT_TRUE(
        till.printerNotice()->text().contains(QStringLiteral("A(z) 2. nyomtató nem válaszol")))
        << till.printerNotice()->text().toStdString();
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM nyomtatohiba;")),
              fl.count(QStringLiteral("SELECT COUNT(DISTINCT uzenet) FROM nyomtatohiba;")));
    EXPECT_TRUE(fl.waitPrinted("Palacsinta"));
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE nyomtatva = 'N';")), 1)
        << "the cheese waits for printer 2";
}

TEST(WaiterHttp, PayingOnThePhoneNeedsTheSettingAndBooksThePurseOfTheWaiter) {
    Floor fl;
    ExecSql(fl.f.db, QStringLiteral("UPDATE beallit SET pincerbuksza = 'I';"));
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    ASSERT_EQ(phone.post("/api/pincer/asztal/1/kuldes", Send("o1", {{1, 2}})).status, 200);

    EXPECT_EQ(phone.post("/api/pincer/asztal/1/fizet", {{"op", "p1"}}).status, 403);
    WriteWaiterDeviceSettings(fl.f.db, {true, 5});
    // The payment names the bill the phone showed: its total and its lines.
    auto payFor = [&](const QJsonObject& table, double received) {
        QJsonArray lines;
        for (const QJsonValue l : table.value("sorok").toArray())
            lines.append(l.toObject().value("id"));
        return phone.post("/api/pincer/asztal/1/fizet", {{"op", "p1"},
                                                         {"kapott", received},
                                                         {"osszeg", table.value("osszeg")},
                                                         {"sorok", lines}});
    };
    const QJsonObject shown = Body(phone.get("/api/pincer/asztal/1"));
    EXPECT_EQ(phone.post("/api/pincer/asztal/1/fizet", {{"op", "p1"}, {"kapott", 5000}}).status,
              400)
        << "no total shown";
    EXPECT_EQ(payFor(shown, 1000).status, 400);
    // Another line reaches the table after the phone showed the bill.
    ASSERT_EQ(phone.post("/api/pincer/asztal/1/kuldes", Send("o2", {{1, 1}})).status, 200);
    const auto stale = payFor(shown, 5000);
    EXPECT_EQ(stale.status, 409);
    EXPECT_TRUE(Body(stale).value("hiba").toString().contains(QStringLiteral("3 000 Ft")))
        << stale.body.toStdString();
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 0);

    const QJsonObject shownNow = Body(phone.get("/api/pincer/asztal/1"));
    const auto paid = payFor(shownNow, 5000);
    ASSERT_EQ(paid.status, 200) << paid.body.toStdString();
    EXPECT_EQ(Body(paid).value("osszeg").toDouble(), 3000);
    EXPECT_EQ(Body(paid).value("visszajaro").toDouble(), 2000);
    // The same request again (a lost answer) gets the first result.
    const auto repeat = payFor(shownNow, 5000);
    EXPECT_EQ(Body(repeat).value("szamla"), Body(paid).value("szamla"));
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma WHERE fizetve = 'I' AND "
                                      "pincer = %1;")
                           .arg(fl.waiter)),
              2);
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM cassa;")), 1);
}

TEST(WaiterHttp, MalformedAndOversizedRequestsBookNothing) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    QJsonArray many;
    for (int i = 0; i < 101; ++i)
        many.append(QJsonObject{{"cikk", 1}, {"db", 1}});
    struct Case {
        const char* what;
        QByteArray path;
        QByteArray body;
        int status;
    } cases[] = {
        {"not JSON", "/api/pincer/asztal/1/kuldes", "{op:", 400},
        {"unknown field", "/api/pincer/asztal/1/kuldes",
         R"({"op":"x1","sorok":[{"cikk":1,"db":1}],"pincer":7})", 400},
        {"op id with a slash", "/api/pincer/asztal/1/kuldes",
         R"({"op":"a/b","sorok":[{"cikk":1,"db":1}]})", 400},
        {"op id too long", "/api/pincer/asztal/1/kuldes",
         R"({"op":")" + QByteArray(65, 'a') + R"(","sorok":[{"cikk":1,"db":1}]})", 400},
        {"no lines", "/api/pincer/asztal/1/kuldes", R"({"op":"x2","sorok":[]})", 400},
        {"101 lines", "/api/pincer/asztal/1/kuldes", Json({{"op", "x3"}, {"sorok", many}}), 400},
        {"quantity as text", "/api/pincer/asztal/1/kuldes",
         R"({"op":"x4","sorok":[{"cikk":1,"db":"2"}]})", 400},
        {"quantity over the limit", "/api/pincer/asztal/1/kuldes",
         R"({"op":"x5","sorok":[{"cikk":1,"db":5000}]})", 400},
        {"unknown item", "/api/pincer/asztal/1/kuldes",
         R"({"op":"x6","sorok":[{"cikk":77,"db":1}]})", 400},
        {"unknown table", "/api/pincer/asztal/99/kuldes",
         R"({"op":"x7","sorok":[{"cikk":1,"db":1}]})", 404},
        {"table not a number", "/api/pincer/asztal/x/kuldes",
         R"({"op":"x8","sorok":[{"cikk":1,"db":1}]})", 404},
    };
    for (const Case& c : cases) {
        const auto r = fl.web.postJson(c.path, c.body, phone.cookies());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.toStdString();
        EXPECT_FALSE(Body(r).value("hiba").toString().isEmpty()) << c.what;
    }
    EXPECT_EQ(fl.web
                  .raw("POST /api/pincer/asztal/1/kuldes HTTP/1.1\r\nHost: x\r\nContent-Type: "
                       "text/plain\r\nContent-Length: 2\r\n" +
                       phone.cookies() + "\r\n{}")
                  .status,
              415);
    EXPECT_EQ(fl.web
                  .postJson("/api/pincer/asztal/1/kuldes", Json(Send("x9", {{1, 1}})),
                            phone.cookies() + "Origin: http://gonosz.example\r\n")
                  .status,
              403);
    const QByteArray big =
        R"({"op":"x10","sorok":[{"cikk":1,"db":1,"megj":")" + QByteArray(70 * 1024, 'A') + "\"}]}";
    EXPECT_EQ(fl.web.postJson("/api/pincer/asztal/1/kuldes", big, phone.cookies()).status, 413);
    EXPECT_EQ(phone.get("/api/pincer/asztal/1/kuldes").status, 405);
    EXPECT_EQ(fl.count(QStringLiteral("SELECT COUNT(*) FROM rendelma;")), 0);
    // The server still answers.
    EXPECT_EQ(phone.get("/api/pincer/asztalok").status, 200);
}

TEST(WaiterHttp, TheLongPollAnswersWhenTheTillWritesTheTable) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    const qint64 seq = Body(phone.get("/api/pincer/asztalok")).value("seq").toInteger();

    PoswebProcess::Response polled;
    std::thread waiting(
        [&] { polled = phone.get("/api/pincer/valtozasok?since=" + QByteArray::number(seq)); });
    // The poll waits: nothing has changed yet. Then the till orders on table 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    OrderAndSend(fl.f.app, 3, 1, 1);
    waiting.join();
    ASSERT_EQ(polled.status, 200) << polled.body.toStdString();
    EXPECT_GT(Body(polled).value("seq").toInteger(), seq);
    EXPECT_EQ(Body(polled).value("asztalok").toArray(), QJsonArray{3});

    // Behind already: answered at once.
    const auto behind = phone.get("/api/pincer/valtozasok?since=" + QByteArray::number(seq));
    EXPECT_EQ(Body(behind).value("asztalok").toArray(), QJsonArray{3});
    EXPECT_EQ(phone.get("/api/pincer/valtozasok?since=x").status, 400);

    // Guests seated at the till reach the phone as their table; a table
    // edited in the master data, as a change of every table.
    const auto since = [&phone](const PoswebProcess::Response& r) {
        return phone.get("/api/pincer/valtozasok?since=" +
                         QByteArray::number(Body(r).value("seq").toInteger()));
    };
    SeatGuests(fl.f.app, 2);
    const auto seated = since(behind);
    EXPECT_EQ(Body(seated).value("asztalok").toArray(), QJsonArray{2});
    EXPECT_FALSE(Body(seated).value("mind").toBool());
    {
        UnitOfWork uow(fl.f.db);
        ExecSql(fl.f.db, QStringLiteral("UPDATE asztal SET asztal_nev = 'KERT' WHERE asztal = 4;"));
        uow.commit();
    }
    EXPECT_TRUE(Body(since(seated)).value("mind").toBool());
}

// A phone's order turns the table occupied on an open till's board by
// itself, no "Frissítés" pressed: the board's watch reads the change the
// posweb process noted, while the till stands on another table.
TEST(WaiterHttp, APhonesOrderShowsOnTheTillsBoardWithoutARefresh) {
    Floor fl;
    ASSERT_TRUE(fl.web.start());
    Phone phone = fl.phone();
    ASSERT_EQ(phone.login("1234").status, 200);
    TablePanel till(fl.f.app);
    till.refresh();
    ASSERT_TRUE(till.selectTable(1));
    const auto stateOf = [&till](const QString& table) {
        const QAbstractItemModel* board = till.board()->model();
        for (int row = 0; row < board->rowCount(); ++row)
            if (board->index(row, 0).data().toString() == table)
                return board->index(row, 1).data().toString();
        return QString();
    };
    ASSERT_EQ(stateOf(QStringLiteral("Asztal 2")), QStringLiteral("szabad"));

    ASSERT_EQ(phone.post("/api/pincer/asztal/2/kuldes", Send("tabla-1", {{1, 1}})).status, 200);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stateOf(QStringLiteral("Asztal 2")).startsWith(QStringLiteral("foglalt")); },
        10000));
    EXPECT_EQ(till.currentTable()->asztal, 1);
}

TEST(WaiterSessions, EndAfterTheIdleTimeAndOnlyOnTheirDevice) {
    WaiterSessions sessions;
    const QDateTime t0(QDate(2011, 1, 5), QTime(18, 0));
    const QByteArray id = sessions.open(7, 2, QStringLiteral("Anna"), t0);
    EXPECT_FALSE(sessions.use(8, id, t0, 300)) << "another device";
    EXPECT_FALSE(sessions.use(7, id + "x", t0, 300));
    // Every use counts as activity.
    ASSERT_TRUE(sessions.use(7, id, t0.addSecs(299), 300));
    ASSERT_TRUE(sessions.use(7, id, t0.addSecs(598), 300));
    // Waiting for changes does not count.
    ASSERT_TRUE(sessions.use(7, id, t0.addSecs(800), 300, false));
    EXPECT_FALSE(sessions.use(7, id, t0.addSecs(898), 300)) << "idle for five minutes";
    EXPECT_FALSE(sessions.use(7, id, t0.addSecs(899), 300)) << "and gone";
    // A new login on the device ends the session before it.
    const QByteArray a = sessions.open(7, 2, QStringLiteral("Anna"), t0);
    const QByteArray b = sessions.open(7, 3, QStringLiteral("Béla"), t0);
    EXPECT_FALSE(sessions.use(7, a, t0, 300));
    EXPECT_EQ(sessions.use(7, b, t0, 300)->waiter, 3);
}

// A server in the test's own process, so that its clock can be moved: the
// requests go from a thread of their own while the event loop serves them.
TEST(WaiterHttp, TheSessionEndsAfterTheIdleTimeOfTheStore) {
    TestDataFolder f;
    SeedKitchen(f.app, 2);
    SeedWaiterWithPin(f.app, QStringLiteral("1234"), QStringLiteral("Anna"));
    PoswebSettings settings;
    settings.port = 0;
    PoswebServer server(f.app, settings);
    QString error;
    ASSERT_TRUE(server.start(error)) << error.toStdString();
    const QByteArray device = "Cookie: zo_eszkoz=" + PairWaiterPhone(f.app).toLatin1();
    QByteArray session;
    auto call = [&](const QByteArray& method, const QByteArray& path) {
        PoswebProcess::Response r;
        const QByteArray cookies =
            device + (session.isEmpty() ? QByteArray() : "; zo_pincer=" + session) + "\r\n";
        const QByteArray body = method == "POST" ? R"({"pin":"1234"})" : "";
        std::atomic<bool> done = false;
        std::thread client([&] {
            r = PoswebProcess::Exchange(server.port(),
                                        method + ' ' + path +
                                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                            "Content-Type: application/json\r\nContent-Length: " +
                                            QByteArray::number(body.size()) + "\r\n" + cookies +
                                            "\r\n" + body);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        client.join();
        return r;
    };
    const QDateTime t0 = f.app.clock.now();
    const auto in = call("POST", "/api/pincer/belepes");
    ASSERT_EQ(in.status, 200) << in.body.toStdString();
    const QByteArray set = in.header("Set-Cookie");
    session = set.mid(10, set.indexOf(';') - 10);

    // Five minutes by default, from the last call.
    f.app.clock.setFixed(t0.addSecs(299));
    EXPECT_EQ(call("GET", "/api/pincer/asztalok").status, 200);
    f.app.clock.setFixed(t0.addSecs(299 + 299));
    EXPECT_EQ(call("GET", "/api/pincer/asztalok").status, 200);
    f.app.clock.setFixed(t0.addSecs(299 + 299 + 300));
    const auto idle = call("GET", "/api/pincer/asztalok");
    EXPECT_EQ(idle.status, 401);
    EXPECT_TRUE(Body(idle).value("belepes").toBool());

    // The owner sets two minutes: it holds from the next call.
    const auto again = call("POST", "/api/pincer/belepes");
    ASSERT_EQ(again.status, 200);
    session = again.header("Set-Cookie");
    session = session.mid(10, session.indexOf(';') - 10);
    WriteWaiterDeviceSettings(f.db, {false, 2});
    f.app.clock.setFixed(f.app.clock.now().addSecs(119));
    EXPECT_EQ(call("GET", "/api/pincer/asztalok").status, 200);
    f.app.clock.setFixed(f.app.clock.now().addSecs(120));
    EXPECT_EQ(call("GET", "/api/pincer/asztalok").status, 401);
}
