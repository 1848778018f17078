/*
 * Times the settlement of a 20-line table on the busy open day in two ways: through the
 * application object, and as the bare SQL statements the settlement needs. Each flow opens two
 * copies of the same template store, one per side, and sideBySide measures them against each
 * other. A settlement pays the lines and frees the table, so each side calls FillTwentyLines again
 * before it times anything. BareSettlement covers paying in cash, and BareTenderSettlement reuses
 * its statements for a split tender. RegisterFlows adds both flows.
 */
#include "Flows.h"

#include "BareSettlement.h"
#include "BenchStore.h"
#include "SideBySide.h"
#include "core/UnitOfWork.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/OrderEntry.h"
#include "service/Settlement.h"
#include "service/TenderSettlement.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// ---- settlement of a 20-line table on the busy day --------------------------

void SettleTwentyLines(benchmark::State& state, const BenchSetup& s) {
    // Separate copies keep one side's writes, such as paid lines, stock and cash rows, out of the
    // other side's store.
    BenchStore programStore(s.engine, s.templateFolder, QStringLiteral("settle-program"));
    BenchStore bareStore(s.engine, s.templateFolder, QStringLiteral("settle-bare"));
    BareSettlement statements(bareStore.db);
    const Side program = [&] {
        FillTwentyLines(programStore.db);
        bool settled = false;
        // The till has the bill on screen before the waiter settles it.
        const ShownBill shown = ReadShownBill(programStore.db, kBenchFreeTable);
        const double ms = timed(
            [&] { settled = SettleInCash(programStore.app, kBenchFreeTable, shown).settled; });
        // If the table was not settled or the dialogs reported an error, -1 is returned in place
        // of a time.
        return settled && programStore.ui.errors() == 0 ? ms : -1;
    };
    const Side bare = [&] {
        FillTwentyLines(bareStore.db);
        // DoNotOptimize keeps the group totals, so the work that builds them is not dropped.
        return timed([&] { benchmark::DoNotOptimize(statements.run(kBenchFreeTable)); });
    };
    sideBySide(state, program, bare);
}

// ---- the same table paid 5 000 on SZÉP card, the rest and a tip by card ----

// The bare statements of a split tender: as for cash, with the methods read
// and two tender rows in place of the cash posting.
struct BareTenderSettlement {
    // The lines, bill-number, stock, mark, free-table and change statements of the cash settlement
    // are borrowed through cash; only the method list and a tender insert with a free kind are
    // added.
    explicit BareTenderSettlement(Database& d)
        : db(d), cash(d),
          methods(d, QStringLiteral("SELECT fizetesimod, fizetesimod_kod, fizetesimod_nev, fajta, "
                                    "kasszaba, visszajar, aktiv FROM fizetesimod ORDER BY "
                                    "fizetesimod;")),
          tender(d, QStringLiteral("INSERT INTO fizetes (datum, muszak, rendeles, asztal, "
                                   "fizetesimod, fajta, osszeg, borravalo, deviza, pincer, ido) "
                                   "VALUES (?, 1, ?, ?, ?, ?, ?, ?, NULL, ?, '20:00:00');")) {}
    void run(int t) {
        UnitOfWork uow(db);
        double total = 0;
        int waiter = 0;
        // Lines marked deleted (column 1 is 'I') stay out of the total. The waiter ends up as the
        // table's waiter (column 10) taken from the last row.
        cash.lines.each({t}, [&](const QSqlQuery& q) {
            if (q.value(1).toString() != QLatin1String("I"))
                total += q.value(2).toInt() * q.value(3).toDouble();
            waiter = q.value(10).toInt();
        });
        // The bill number is one past the highest in rendelma; a NULL maximum converts to 0, which
        // gives bill 1.
        const int number = cash.billNo.first().toInt() + 1;
        // The table is bound twice because the statement filters on it both in the subtotal and in
        // the collector list.
        cash.stock.run({t, t});
        // The method rows are read but never used here.
        methods.run();
        const QString day = BenchOpenDay().toString(Qt::ISODate);
        // The SZÉP card (method 3) takes a fixed 5000 with no tip, and the bank card (method 2)
        // takes the rest plus a 500 tip. For a total of 20000 that is 5000 and 15000. These match
        // the two parts the program side is given.
        tender.run({day, number, t, 3, QStringLiteral("SZEPKARTYA"), 5000, 0, waiter});
        tender.run({day, number, t, 2, QStringLiteral("BANKKARTYA"), total - 5000, 500, waiter});
        cash.mark.run({number, t});
        cash.freeTable.run({t});
        cash.change.run({t});
        uow.commit();
    }
    Database& db;
    BareSettlement cash;
    Bare methods, tender;
};

void SettleTwentyLinesSplitTender(benchmark::State& state, const BenchSetup& s) {
    BenchStore programStore(s.engine, s.templateFolder, QStringLiteral("tender-program"));
    BenchStore bareStore(s.engine, s.templateFolder, QStringLiteral("tender-bare"));
    BareTenderSettlement statements(bareStore.db);
    const Side program = [&] {
        FillTwentyLines(programStore.db);
        TenderSettleRequest r;
        r.table = kBenchFreeTable;
        // The second part has no amount, which the bare side books as total minus 5000.
        r.payment.parts = {{3, Forint(5000), std::nullopt}, {2, std::nullopt, std::nullopt}};
        r.payment.tip = Forint(500);
        bool settled = false;
        const double ms = timed(
            [&] { settled = SettleTableWithTenders(programStore.app, r).settlement.settled; });
        return settled && programStore.ui.errors() == 0 ? ms : -1;
    };
    const Side bare = [&] {
        FillTwentyLines(bareStore.db);
        return timed([&] { statements.run(kBenchFreeTable); });
    };
    sideBySide(state, program, bare);
}

} // namespace

// Each call puts two of every item whose key leaves 1 when divided by 15 on the free table, as
// unpaid lines with bill 0. If the items are keyed 1 to 300, keys 1, 16, …, 286 give the 20 lines.
// The table is also marked occupied.
void FillTwentyLines(Database& db) {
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

// Every statement is prepared once here and bound again on each run.
BareSettlement::BareSettlement(Database& d)
    : db(d),
      lines(d, QStringLiteral(
                   "SELECT r.rendelesazon, r.torolve, r.db, r.ar, c.cikkszam_nev, c.pgepgyujto, "
                   "c.afakulcs, m.mert_nev, p.pincer_nev, a.asztal_nev, a.pincer FROM rendelma r "
                   "JOIN asztal a ON (a.asztal = r.asztal) LEFT JOIN cikkszam c ON (c.cikkazon "
                   "= r.cikkazon) LEFT JOIN mert m ON (m.mert = c.mert) LEFT JOIN pincer p ON "
                   "(p.pincer = r.pincer) WHERE r.asztal = ? AND r.fizetve = 'N' "
                   "ORDER BY r.rendelesazon;")),
      billNo(d, QStringLiteral("SELECT MAX(rendeles) FROM rendelma;")),
      stock(d, QStringLiteral(
                   "UPDATE gyujto SET db = COALESCE(db, 0) - (SELECT SUM(cg.db * r.db) FROM "
                   "rendelma r JOIN cikkgyujto cg ON (cg.cikkazon = r.cikkazon) WHERE "
                   "r.asztal = ? AND r.fizetve = 'N' AND r.torolve = 'N' AND cg.gyujto = "
                   "gyujto.gyujto) WHERE kelldb = 'I' AND torolve = 'N' AND gyujto IN (SELECT "
                   "cg.gyujto FROM rendelma r JOIN cikkgyujto cg ON (cg.cikkazon = r.cikkazon) "
                   "WHERE r.asztal = ? AND r.fizetve = 'N' AND r.torolve = 'N');")),
      method(d, QStringLiteral("SELECT fizetesimod, fizetesimod_nev, kasszaba FROM fizetesimod "
                               "WHERE fajta = 'KESZPENZHUF' AND aktiv = 'I' ORDER BY "
                               "fizetesimod;")),
      tender(d, QStringLiteral("INSERT INTO fizetes (datum, muszak, rendeles, asztal, "
                               "fizetesimod, fajta, osszeg, borravalo, deviza, pincer, ido) "
                               "VALUES (?, 1, ?, ?, ?, 'KESZPENZHUF', ?, 0, NULL, ?, "
                               "'20:00:00');")),
      balance(d, QStringLiteral("SELECT zaro FROM cassa ORDER BY cassa DESC LIMIT 1;")),
      cash(d, QStringLiteral("INSERT INTO cassa (cassatip, datum, ido, pincer, osszeg, nyito, "
                             "zaro, szoveg) VALUES ('F', ?, '20:00:00', ?, ?, ?, ?, '');")),
      mark(d, QStringLiteral("UPDATE rendelma SET fizetve = 'I', rendeles = ?, fizmod = 'K' "
                             "WHERE asztal = ? AND fizetve = 'N';")),
      freeTable(d, QStringLiteral("UPDATE asztal SET foglalt = 'N' WHERE asztal = ?;")),
      change(d, QStringLiteral("INSERT INTO valtozas (tipus, asztal) VALUES ('fizetes', ?);")) {}

std::vector<std::pair<QString, double>> BareSettlement::run(int t) {
    QStringList bill;
    std::map<QString, double> groups;
    double total = 0;
    int waiter = 0;
    {
        UnitOfWork uow(db);
        lines.each({t}, [&](const QSqlQuery& q) {
            // The amount is computed for every line, so deleted lines still appear on the bill
            // text but are left out of the total and the groups.
            const double amount = q.value(2).toInt() * q.value(3).toDouble();
            if (q.value(1).toString() != QLatin1String("I")) {
                total += amount;
                // The groups are keyed by the item's collector (pgepgyujto, column 5).
                groups[q.value(5).toString()] += amount;
            }
            waiter = q.value(10).toInt();
            bill << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.value(4).toString(), q.value(2).toString(), q.value(7).toString(),
                             QString::number(amount, 'f', 0));
        });
        const int number = billNo.first().toInt() + 1;
        stock.run({t, t});
        // The cash method is the lowest-numbered active method of kind KESZPENZHUF.
        const int cashMethod = method.first().toInt();
        tender.run({BenchOpenDay().toString(Qt::ISODate), number, t, cashMethod, total, waiter});
        // The new cash row opens at the closing balance of the latest cassa row and closes at that
        // balance plus the total. For example, 100000 open and a 20000 total close at 120000.
        const double open = balance.first().toDouble();
        cash.run({BenchOpenDay().toString(Qt::ISODate), waiter, total, open, open + total});
        mark.run({number, t});
        freeTable.run({t});
        change.run({t});
        uow.commit();
    }
    // DoNotOptimize keeps the bill text alive, so its formatting stays part of the measured work.
    benchmark::DoNotOptimize(bill);
    // Because std::map orders its keys, the groups come out sorted by collector. The grand total
    // follows them under "Össz:".
    std::vector<std::pair<QString, double>> out(groups.begin(), groups.end());
    out.emplace_back(QStringLiteral("Össz:"), total);
    return out;
}

void RegisterFlows(const BenchSetup& s) {
    AddFlow(s, "settlement_20_lines_flow", SettleTwentyLines, 50);
    AddFlow(s, "settlement_20_lines_split_tender_flow", SettleTwentyLinesSplitTender, 50);
}
