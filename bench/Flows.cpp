#include "Flows.h"

#include "BenchStore.h"
#include "SideBySide.h"
#include "core/UnitOfWork.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/OrderEntry.h"
#include "service/Settlement.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// ---- day close: 50,000 paid lines move to the history ----------------------

// The closing copy: the busy day with every open line paid.
std::unique_ptr<BenchStore> closingStore(const BenchSetup& s, const char* name) {
    auto store =
        std::make_unique<BenchStore>(s.engine, s.templateFolder, QString::fromLatin1(name));
    store->db.exec(QStringLiteral("UPDATE rendelma SET fizetve = 'I' WHERE fizetve = 'N';"));
    return store;
}

void DayClose(benchmark::State& state, const BenchSetup& s) {
    const Side program = [&] {
        auto store = closingStore(s, "dayclose-program");
        bool closed = false;
        const double ms = timed([&] { closed = CloseDay(store->app); });
        return closed && store->ui.errors() == 0 ? ms : -1;
    };
    const Side bare = [&] {
        auto store = closingStore(s, "dayclose-bare");
        Database& db = store->db;
        return timed([&] {
            UnitOfWork uow(db);
            Bare(db, QStringLiteral("SELECT COUNT(fizetve) FROM rendelma WHERE fizetve = 'N' "
                                    "AND torolve = 'N';"))
                .run();
            Bare(db, QStringLiteral("UPDATE naplezar SET lezarva = 'I';")).run();
            Bare(db,
                 QStringLiteral("INSERT INTO rendeles (datum, muszak, asztal, pincer, rendeles, "
                                "cikkazon, db, ar, fizetve, torolve, storno, nyomtatva, "
                                "megjegyzes, rogzitve) SELECT datum, muszak, asztal, pincer, "
                                "rendeles, cikkazon, db, ar, fizetve, torolve, storno, "
                                "nyomtatva, megjegyzes, rogzitve FROM rendelma "
                                "WHERE datum IS NOT NULL ORDER BY rendelesazon;"))
                .run();
            // The day's sums by item, by waiter and by table.
            struct Aspect {
                const char* select;
                const char* group;
            };
            for (const Aspect& a : {Aspect{"'C', cikkazon, NULL", "cikkazon"},
                                    Aspect{"'P', pincer, fizmod", "pincer, fizmod"},
                                    Aspect{"'A', asztal, fizmod", "asztal, fizmod"}})
                Bare(db, QStringLiteral("INSERT INTO napforgalom (szempont, kulcs, fizmod, datum, "
                                        "muszak, fizetve, torolve, db, osszeg) SELECT %1, datum, "
                                        "muszak, fizetve, torolve, SUM(db), SUM(db * ar) FROM "
                                        "rendelma WHERE datum IS NOT NULL GROUP BY %2, datum, "
                                        "muszak, fizetve, torolve;")
                             .arg(QLatin1String(a.select), QLatin1String(a.group)))
                    .run();
            Bare(db, QStringLiteral("DELETE FROM rendelma;")).run();
            uow.commit();
        });
    };
    sideBySide(state, program, bare);
}

// ---- settlement of a 20-line table on the busy day --------------------------

// Puts 20 open lines of different items on the free table (outside the timing).
void fillTable(Database& db) {
    UnitOfWork uow(db);
    Bare insert(db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                   "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, "
                                   "megjegyzes, knyom, rogzitve) SELECT ?, 1, ?, 3, 0, cikkazon, "
                                   "2, ar, 'N', 'I', 'N', -1, '', 'I', '19:30:00' FROM cikkszam "
                                   "WHERE cikkazon % 15 = 1 ORDER BY cikkazon;"));
    insert.run({BenchOpenDay().toString(Qt::ISODate), kBenchFreeTable});
    Bare(db, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;"))
        .run({kBenchFreeTable});
    uow.commit();
}

// The bare statements of a cash settlement, prepared once.
struct BareSettlement {
    explicit BareSettlement(Database& d)
        : db(d),
          lines(d, QStringLiteral(
                       "SELECT r.rendelesazon, r.torolve, r.datum, r.ar, c.cikkszam_nev, "
                       "r.cikkazon, p.pincer_nev, r.db, r.asztal, c.pgepgyujto, c.afakulcs, "
                       "m.mert_nev FROM rendelma r LEFT OUTER JOIN cikkszam c ON (r.cikkazon = "
                       "c.cikkazon) LEFT OUTER JOIN pincer p ON (r.pincer = p.pincer) "
                       "LEFT OUTER JOIN mert m ON (c.mert = m.mert) "
                       "WHERE r.fizetve = 'N' AND r.asztal = ? ORDER BY r.rendelesazon;")),
          total(d, QStringLiteral("SELECT SUM(ar * db) FROM rendelma WHERE asztal = ? AND "
                                  "fizetve = 'N' AND torolve = 'N';")),
          table(d, QStringLiteral("SELECT asztal_nev, pincer FROM asztal WHERE asztal = ?;")),
          stock(d, QStringLiteral(
                       "UPDATE gyujto SET db = COALESCE(db, 0) - (SELECT SUM(cg.db * r.db) "
                       "FROM rendelma r JOIN cikkgyujto cg ON (cg.cikkazon = r.cikkazon) "
                       "WHERE r.asztal = ? AND r.fizetve = 'N' AND r.torolve = 'N' "
                       "AND cg.gyujto = gyujto.gyujto) WHERE torolve = 'N' AND kelldb = 'I' "
                       "AND gyujto IN (SELECT cg.gyujto FROM rendelma r JOIN cikkgyujto cg ON "
                       "(cg.cikkazon = r.cikkazon) WHERE r.asztal = ? AND r.fizetve = 'N' "
                       "AND r.torolve = 'N');")),
          balance(d, QStringLiteral(
                         "SELECT zaro FROM cassa WHERE cassa = (SELECT MAX(cassa) FROM cassa);")),
          cash(d, QStringLiteral("INSERT INTO cassa (cassatip, datum, ido, pincer, osszeg, nyito, "
                                 "zaro, szoveg) VALUES ('F', ?, '20:00:00', ?, ?, ?, ?, '');")),
          billNo(d, QStringLiteral("SELECT MAX(rendeles) FROM rendelma;")),
          mark(d, QStringLiteral("UPDATE rendelma SET fizetve = 'I', rendeles = ? "
                                 "WHERE asztal = ? AND fizetve = 'N';")),
          freeTable(d, QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = ?;")),
          remark(d, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE EXISTS (SELECT 1 FROM "
                                   "rendelma WHERE rendelma.asztal = asztal.asztal AND "
                                   "rendelma.fizetve = 'N' AND rendelma.torolve = 'N');")) {}

    void run(int t) {
        UnitOfWork uow(db);
        lines.run({t});
        const double sum = total.first({t}).toDouble();
        table.run({t});
        stock.run({t, t});
        const double open = balance.first().toDouble();
        cash.run({BenchOpenDay().toString(Qt::ISODate), 3, sum, open, open + sum});
        mark.run({billNo.first().toInt() + 1, t});
        freeTable.run({t});
        remark.run();
        uow.commit();
    }

    Database& db;
    Bare lines, total, table, stock, balance, cash, billNo, mark, freeTable, remark;
};

void SettleTwentyLines(benchmark::State& state, const BenchSetup& s) {
    BenchStore programStore(s.engine, s.templateFolder, QStringLiteral("settle-program"));
    BenchStore bareStore(s.engine, s.templateFolder, QStringLiteral("settle-bare"));
    BareSettlement statements(bareStore.db);
    const Side program = [&] {
        fillTable(programStore.db);
        bool settled = false;
        const double ms =
            timed([&] { settled = SettleInCash(programStore.app, kBenchFreeTable).settled; });
        return settled && programStore.ui.errors() == 0 ? ms : -1;
    };
    const Side bare = [&] {
        fillTable(bareStore.db);
        return timed([&] { statements.run(kBenchFreeTable); });
    };
    sideBySide(state, program, bare);
}

// ---- order entry of one line: post, the table's lines and totals, board -----

void dropLastLine(Database& db) {
    db.exec(QStringLiteral("DELETE FROM rendelma WHERE rendelesazon = "
                           "(SELECT MAX(rendelesazon) FROM rendelma);"));
}

} // namespace

QString BareBoardSql() {
    return QStringLiteral("SELECT asztal.asztal, asztal.asztal_nev, pincer.pincer_nev, "
                          "asztal.foglalt, asztal.mostfizet, asztal.kiszallitas, asztal.szoba "
                          "FROM asztal LEFT OUTER JOIN pincer ON (asztal.pincer = pincer.pincer) "
                          "WHERE COALESCE(asztal.torolve, 'N') <> 'I' "
                          "ORDER BY asztal.asztal_nev, asztal.asztal;");
}

QString BareOrderLinesSql() {
    return QStringLiteral("SELECT rendelma.rendelesazon, rendelma.rendeles, rendelma.cikkazon, "
                          "cikkszam.cikkszam, cikkszam.cikkszam_nev, rendelma.pincer, "
                          "pincer.pincer_nev, rendelma.db, rendelma.ar, rendelma.rogzitve, "
                          "rendelma.megjegyzes FROM rendelma "
                          "LEFT OUTER JOIN cikkszam ON (rendelma.cikkazon = cikkszam.cikkazon) "
                          "LEFT OUTER JOIN pincer ON (rendelma.pincer = pincer.pincer) "
                          "WHERE rendelma.asztal = ? AND rendelma.fizetve = 'N' AND "
                          "rendelma.torolve = 'N' ORDER BY rendelma.rendelesazon;");
}

namespace {

void OrderEntryLine(benchmark::State& state, const BenchSetup& s) {
    const int t = 1;
    BenchStore programStore(s.engine, s.templateFolder, QStringLiteral("order-program"));
    BenchStore bareStore(s.engine, s.templateFolder, QStringLiteral("order-bare"));
    Database& db = bareStore.db;
    Bare insert(db, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                   "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, "
                                   "megjegyzes, knyom, rogzitve) VALUES (?, 1, ?, 1, 0, 17, 1, "
                                   "900, 'N', 'N', 'N', -1, '', 'N', '20:00:00');"));
    Bare lines(db, BareOrderLinesSql());
    Bare groups(db, QStringLiteral(
                        "SELECT cikkszam.pgepgyujto, SUM(rendelma.db), SUM(rendelma.db * "
                        "rendelma.ar) FROM rendelma INNER JOIN cikkszam ON (rendelma.cikkazon = "
                        "cikkszam.cikkazon) WHERE rendelma.fizetve = 'N' AND rendelma.asztal = ? "
                        "AND rendelma.torolve = 'N' GROUP BY cikkszam.pgepgyujto;"));
    Bare board(db, BareBoardSql());
    const Side program = [&] {
        AppContext& app = programStore.app;
        const double ms = timed([&] {
            InsertOrderLine(app, t, 1, 17, 1, 900, QString());
            benchmark::DoNotOptimize(LoadOrderLines(app.db, t));
            benchmark::DoNotOptimize(RegisterGroupTotals(app.db, t));
            benchmark::DoNotOptimize(LoadBoard(app.db));
        });
        dropLastLine(app.db);
        return programStore.ui.errors() == 0 ? ms : -1;
    };
    const Side bare = [&] {
        const double ms = timed([&] {
            {
                UnitOfWork uow(db);
                insert.run({BenchOpenDay().toString(Qt::ISODate), t});
                uow.commit();
            }
            lines.run({t});
            groups.run({t});
            board.run();
        });
        dropLastLine(db);
        return ms;
    };
    sideBySide(state, program, bare);
}

} // namespace

void RegisterFlows(const BenchSetup& s) {
    AddFlow(s, "order_line", OrderEntryLine, 0);
    AddFlow(s, "settlement_20_lines", SettleTwentyLines, 50);
    AddFlow(s, "day_close", DayClose, 10);
}
