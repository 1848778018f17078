// The till side of the browser tests and the latency benchmark: makes a store
// with a small kitchen (a new database on the test server when
// ZO_TEST_ENGINE=pg) and then obeys one command a line on standard input,
// answering each with one JSON line:
//   pair               → {"code": pairing code of the station}
//   order T ITEM QTY   → {"run": key, "committed": ms since the epoch}
//   ready T            → {"ready": [order lines of table T the kitchen made]}
//   order-ago M T ITEM QTY [REMARK…] → the same, as sent M minutes ago
//   bumpall            → {"bumped": number of lines the station had open}
// and for the waiters' phones (the day of the clock is open from the start,
// item 1 is in category "1" "Levesek", items 2 and 3 in "2" "Ételek"):
//   waiter PIN NAME…   → {"waiter": key} a new waiter with the PIN
//   pair-waiter        → {"code": pairing code of a waiter's phone}
//   printer DIR        → {"ok": true}: printer 1 is the port "FILE" (text, 32
//                        characters) in the settings folder DIR of a posweb;
//                        its tickets and bills land in the file "FILE" of
//                        posweb's working folder (the last job only)
//   paper 0|1          → {"ok": true}: the station keeps paper tickets (printer 1
//                        then prints them) or shows the lines alone (the start)
//   pay-on-device 0|1  → {"ok": true}: the setting "Fizetés a pincér eszközén"
//   idle MINUTES       → {"ok": true}: the waiter's idle time on a phone
//   lines T            → {"lines": [{"id", "cikk", "db", "kuldve"}]} open lines of table T
//   table T            → {"foglalt": true|false, "osszeg": open total} as the till's board
//   quit
// The first line it writes is {"store": location, "station": key}.
#include "KitchenSeed.h"
#include "ScriptedDialogs.h"
#include "TestEngine.h"
#include "app/DbSettings.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "service/Devices.h"
#include "service/FloorPlan.h"
#include "service/KitchenFlow.h"
#include "service/WaiterViews.h"

#include <QSet>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

void Say(const QJsonObject& o) {
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication qapp(argc, argv);
    const int tables = argc > 1 ? std::atoi(argv[1]) : 20;
    QTemporaryDir dir;
    std::unique_ptr<TestServerDatabase> server;
    QString store = QDir(dir.path()).filePath(QStringLiteral("Data"));
    try {
        if (TestOnServer()) {
            server = std::make_unique<TestServerDatabase>(true);
            store = server->uri();
        } else {
            CreateDataFolder(store);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no store: %s\n", e.what());
        return 1;
    }
    Database db;
    ScriptedDialogs ui;
    AppContext app(db, ui);
    app.beall.utvonal = store;
    int station = 0;
    try {
        OpenDataFolder(db, store);
        station = SeedKitchen(app, tables);
        OpenWaiterDay(app);
        // Categories for the phone's buttons.
        db.exec(QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (1, "
                               "'Levesek'), (2, 'Ételek');"));
        db.exec(QStringLiteral("UPDATE cikkszam SET kategoria = CASE WHEN cikkazon = 1 THEN '1' "
                               "ELSE '2' END;"));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    Say({{"store", store}, {"station", station}});

    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList w =
            QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        try {
            if (w[0] == QLatin1String("quit"))
                break;
            if (w[0] == QLatin1String("pair")) {
                Say({{"code", NewPairingCode(app, kDeviceKitchen, station,
                                             QStringLiteral("http://127.0.0.1"))
                                  .code}});
            } else if (w[0] == QLatin1String("order") && w.size() == 4) {
                const qint64 run = OrderAndSend(app, w[1].toInt(), w[2].toInt(), w[3].toInt());
                Say({{"run", run}, {"committed", QDateTime::currentMSecsSinceEpoch()}});
            } else if (w[0] == QLatin1String("order-ago") && w.size() >= 5) {
                app.clock.setFixed(QDateTime::currentDateTime().addSecs(-60 * w[1].toInt()));
                const qint64 run = OrderAndSend(app, w[2].toInt(), w[3].toInt(), w[4].toInt(),
                                                w.mid(5).join(QLatin1Char(' ')));
                app.clock.setFixed({});
                Say({{"run", run}, {"committed", QDateTime::currentMSecsSinceEpoch()}});
            } else if (w[0] == QLatin1String("ready") && w.size() == 2) {
                QJsonArray ready;
                for (int id : ReadyOrderLines(db, w[1].toInt()))
                    ready.append(id);
                Say({{"ready", ready}});
            } else if (w[0] == QLatin1String("bumpall")) {
                QList<int> open;
                for (const KitchenCard& c : StationCards(db, station))
                    for (const KitchenCardLine& l : c.lines)
                        if (l.state == KitchenCardLine::Sent)
                            open << l.lineId;
                if (!open.isEmpty()) {
                    const KitchenResult r = BumpLines(app, station, open, {});
                    if (!r.ok)
                        throw DbError(r.message);
                }
                Say({{"bumped", int(open.size())}});
            } else if (w[0] == QLatin1String("waiter") && w.size() >= 3) {
                Say({{"waiter", SeedWaiterWithPin(app, w[1], w.mid(2).join(QLatin1Char(' ')))}});
            } else if (w[0] == QLatin1String("pair-waiter")) {
                Say({{"code",
                      NewPairingCode(app, kDeviceWaiter, 0, QStringLiteral("http://127.0.0.1"))
                          .code}});
            } else if (w[0] == QLatin1String("printer") && w.size() == 2) {
                WriteFilePrinter(w[1]);
                Say({{"ok", true}});
            } else if (w[0] == QLatin1String("paper") && w.size() == 2) {
                KitchenStation st = LoadStation(db, station);
                st.paper = w[1] == QLatin1String("1");
                const KitchenResult r = SaveStation(app, st);
                if (!r.ok)
                    throw DbError(r.message);
                Say({{"ok", true}});
            } else if (w[0] == QLatin1String("pay-on-device") && w.size() == 2) {
                WaiterDeviceSettings s = ReadWaiterDeviceSettings(db);
                s.payOnDevice = w[1] == QLatin1String("1");
                WriteWaiterDeviceSettings(db, s);
                Say({{"ok", true}});
            } else if (w[0] == QLatin1String("idle") && w.size() == 2) {
                WaiterDeviceSettings s = ReadWaiterDeviceSettings(db);
                s.idleMinutes = w[1].toInt();
                WriteWaiterDeviceSettings(db, s);
                Say({{"ok", true}});
            } else if (w[0] == QLatin1String("lines") && w.size() == 2) {
                const QSet<int> sent = SentOrderLines(db, w[1].toInt());
                QJsonArray lines;
                for (const OrderLine& l : LoadOrderLines(db, w[1].toInt()))
                    lines.append(QJsonObject{{"id", l.rendelesazon},
                                             {"cikk", l.cikkazon},
                                             {"db", l.db},
                                             {"kuldve", sent.contains(l.rendelesazon)}});
                Say({{"lines", lines}});
            } else if (w[0] == QLatin1String("table") && w.size() == 2) {
                QJsonObject out{{"error", QStringLiteral("no such table")}};
                for (const FloorTable& t : LoadFloorPlan(db))
                    if (t.board.asztal == w[1].toInt())
                        out = {{"foglalt", t.board.foglalt}, {"osszeg", t.openTotal}};
                Say(out);
            } else {
                Say({{"error", QStringLiteral("unknown command")}});
            }
        } catch (const DbError& e) {
            Say({{"error", e.message()}});
        }
    }
    return 0;
}
