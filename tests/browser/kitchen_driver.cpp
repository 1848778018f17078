// The till side of the browser tests and the latency benchmark: makes a store
// with a small kitchen (a new database on the test server when
// ZO_TEST_ENGINE=pg) and then obeys one command a line on standard input,
// answering each with one JSON line:
//   pair               → {"code": pairing code of the station}
//   order T ITEM QTY   → {"run": key, "committed": ms since the epoch}
//   ready T            → {"ready": [order lines of table T the kitchen made]}
//   order-ago M T ITEM QTY [REMARK…] → the same, as sent M minutes ago
//   bumpall            → {"bumped": number of lines the station had open}
//   item N NAME…       → {} (item N, on printer 1, gets the name; a new item when there is none)
//   table T NAME…      → {} (table T gets the name)
//   add T ITEM QTY [REMARK…] → {"line": order line} (ordered, not sent yet)
//   send-ago M T       → {"run": key} (the table's new lines sent M minutes ago)
//   void LINE          → {} (the till's storno of the order line reaches the kitchen)
//   quit
// The first line it writes is {"store": location, "station": key}.
#include "DriverSupport.h"
#include "KitchenSeed.h"
#include "ScriptedDialogs.h"
#include "TestEngine.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/UnitOfWork.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/OrderEntry.h"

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

int main(int argc, char* argv[]) {
    QCoreApplication qapp(argc, argv);
    const int tables = argc > 1 ? std::atoi(argv[1]) : 20;
    DriverStore created;
    if (!created.create())
        return 1;
    const QString store = created.location;
    Database db;
    ScriptedDialogs ui;
    AppContext app(db, ui);
    app.beall.utvonal = store;
    int station = 0;
    try {
        OpenDataFolder(db, store);
        station = SeedKitchen(app, tables);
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
            } else if (w[0] == QLatin1String("item") && w.size() >= 3) {
                const QString name = w.mid(2).join(QLatin1Char(' '));
                db.exec(QStringLiteral("DELETE FROM cikkszam WHERE cikkazon = ?;"), {w[1].toInt()});
                db.exec(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, "
                                       "ar, torolve, port1, port2, port3, port4, kellar) VALUES "
                                       "(?, ?, ?, 1000, 'N', '1', '0', '0', '0', 'N');"),
                        {w[1].toInt(), w[1], name});
                Say({});
            } else if (w[0] == QLatin1String("table") && w.size() >= 3) {
                db.exec(QStringLiteral("UPDATE asztal SET asztal_nev = ? WHERE asztal = ?;"),
                        {w.mid(2).join(QLatin1Char(' ')), w[1].toInt()});
                Say({});
            } else if (w[0] == QLatin1String("add") && w.size() >= 4) {
                InsertOrderLine(app, w[1].toInt(), 1, w[2].toInt(), w[3].toInt(), 1000,
                                w.mid(4).join(QLatin1Char(' ')));
                Say({{"line", db.value(QStringLiteral("SELECT MAX(rendelesazon) FROM rendelma;"))
                                  .toInt()}});
            } else if (w[0] == QLatin1String("send-ago") && w.size() == 3) {
                app.clock.setFixed(QDateTime::currentDateTime().addSecs(-60 * w[1].toInt()));
                const KitchenRun run = TakeKitchenRun(app, w[2].toInt());
                QList<int> lines;
                for (const KitchenRunLine& l : run.lines)
                    lines << l.lineId;
                const KitchenResult done = FinishKitchenRun(app, run.runId, lines);
                app.clock.setFixed({});
                if (!done.ok)
                    throw DbError(done.message);
                Say({{"run", run.runId}});
            } else if (w[0] == QLatin1String("void") && w.size() == 2) {
                UnitOfWork uow(db);
                if (!VoidKitchenLine(app, w[1].toInt()))
                    throw DbError(QStringLiteral("the kitchen never had the line"));
                uow.commit();
                Say({});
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
            } else {
                Say({{"error", QStringLiteral("unknown command")}});
            }
        } catch (const DbError& e) {
            Say({{"error", e.message()}});
        }
    }
    return 0;
}
