// The owner's lists over the long history (about 1.5 million rendeles lines):
// the period turnover list by item for a month and a year, the turnover
// archive of a day and the computed consumption of collectors for a month.
// The program side runs the list as the action builds it (the day summaries
// of the closed days, the check for the open day, the text); the bare side
// is the least SQL a skilled engineer would write for the same rows, written
// here on its own: the period's rows of the summaries (the whole months' rows,
// the other days' rows) summed per key, the few sums then joined to the names. Lists that need
// every line (the archive, the detailed day list) read the history on both sides.
#include "BenchStore.h"
#include "SideBySide.h"
#include "reports/Catalogue.h"
#include "reports/RevenueShare.h"
#include "reports/TurnoverArchive.h"
#include "reports/TurnoverLists.h"

#include <map>
#include <memory>

namespace {

// The lists only read, so every report flow of an engine shares one pair of
// working copies (making a copy of the history is the slow part).
struct ReportStores {
    BenchStore program;
    BenchStore bare;

    explicit ReportStores(const BenchSetup& s)
        : program(s.engine, s.templateFolder, QStringLiteral("reports-program")),
          bare(s.engine, s.templateFolder, QStringLiteral("reports-bare")) {}
};

std::map<QString, std::unique_ptr<ReportStores>>& storesByEngine() {
    static std::map<QString, std::unique_ptr<ReportStores>> stores;
    return stores;
}

ReportStores& storesFor(const BenchSetup& s) {
    auto& slot = storesByEngine()[s.engine.name];
    if (!slot)
        slot = std::make_unique<ReportStores>(s);
    return *slot;
}

QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// The last closed day, the last full month and the last year of the history.
QDate lastDay() {
    return BenchOpenDay().addDays(-1);
}
QDate monthStart() {
    const QDate m = BenchOpenDay().addMonths(-1);
    return QDate(m.year(), m.month(), 1);
}
QDate monthEnd() {
    return monthStart().addMonths(1).addDays(-1);
}
QDate yearStart() {
    return BenchOpenDay().addYears(-1);
}

// The parameters of a period read from the summaries: the first days of its
// whole months (month rows), then the days before them and the days after
// them (day rows). An unused range runs backwards and finds nothing.
QVariantList summaryRanges(const QDate& from, const QDate& to) {
    QDate firstMonth(from.year(), from.month(), 1);
    if (firstMonth < from)
        firstMonth = firstMonth.addMonths(1);
    QDate afterMonths(to.year(), to.month(), 1); // the day after the last whole month
    if (to.addDays(1).month() != to.month())
        afterMonths = to.addDays(1);
    if (afterMonths <= firstMonth) // no whole month: every day from the day rows
        return {iso(firstMonth), iso(firstMonth.addDays(-1)), iso(from), iso(to),
                iso(from),       iso(from.addDays(-1))};
    return {iso(firstMonth),  iso(afterMonths.addMonths(-1)),
            iso(from),        iso(firstMonth.addDays(-1)),
            iso(afterMonths), iso(to)};
}

// The paid, not deleted turnover of a period per item from the summaries,
// for summaryRanges' parameters.
const char* const kItemSums =
    "SELECT kulcs, SUM(db) AS osszdb, SUM(osszeg) AS osszar FROM (SELECT kulcs, db, osszeg "
    "FROM haviforgalom WHERE szempont = 'C' AND datum BETWEEN ? AND ? AND fizetve = 'I' AND "
    "torolve = 'N' UNION ALL SELECT kulcs, db, osszeg FROM napforgalom WHERE szempont = 'C' AND "
    "(datum BETWEEN ? AND ? OR datum BETWEEN ? AND ?) AND fizetve = 'I' AND torolve = 'N') u "
    "GROUP BY kulcs";

// ---- period turnover list by item ------------------------------------------

void ItemList(benchmark::State& state, const BenchSetup& s, QDate from, QDate to) {
    ReportStores& stores = storesFor(s);
    Bare rows(stores.bare.db,
              QStringLiteral("SELECT c.kategoria, c.cikkszam, c.cikkszam_nev, s.osszdb, s.osszar "
                             "FROM (%1) s JOIN cikkszam c ON (c.cikkazon = s.kulcs) "
                             "ORDER BY c.kategoria, c.cikkszam;")
                  .arg(QLatin1String(kItemSums)));
    const Side program = [&] {
        QStringList text;
        const double ms =
            timed([&] { text = PeriodListText(stores.program.app, PeriodList::ByItem, from, to); });
        return stores.program.ui.errors() == 0 && !text.isEmpty() ? ms : -1;
    };
    const Side bare = [&] { return timed([&] { rows.run(summaryRanges(from, to)); }); };
    sideBySide(state, program, bare);
}

// ---- the other lists the owner prints often (no goal of their own) ----------

// The period list by waiter for a month.
void WaiterListMonth(benchmark::State& state, const BenchSetup& s) {
    ReportStores& stores = storesFor(s);
    Bare rows(stores.bare.db,
              QStringLiteral("SELECT s.kulcs, p.pincer_nev, s.osszar, s.kp, s.hitel, s.szoba FROM "
                             "(SELECT kulcs, SUM(osszeg) AS osszar, SUM(CASE fizmod WHEN 'K' THEN "
                             "osszeg ELSE 0 END) AS kp, SUM(CASE fizmod WHEN 'H' THEN osszeg ELSE "
                             "0 END) AS hitel, SUM(CASE fizmod WHEN 'S' THEN osszeg ELSE 0 END) AS "
                             "szoba FROM haviforgalom WHERE szempont = 'P' AND datum BETWEEN ? AND "
                             "? AND fizetve = 'I' AND torolve = 'N' GROUP BY kulcs) s LEFT JOIN "
                             "pincer p ON (p.pincer = s.kulcs);"));
    const Side program = [&] {
        QStringList text;
        const double ms = timed([&] {
            text =
                PeriodListText(stores.program.app, PeriodList::ByWaiter, monthStart(), monthEnd());
        });
        return stores.program.ui.errors() == 0 && !text.isEmpty() ? ms : -1;
    };
    // A whole month: its month rows alone.
    const Side bare = [&] {
        return timed([&] { rows.run({iso(monthStart()), iso(monthStart())}); });
    };
    sideBySide(state, program, bare);
}

// The detailed list of a day by waiter: every line of the day.
void WaiterDetailDay(benchmark::State& state, const BenchSetup& s) {
    ReportStores& stores = storesFor(s);
    Bare rows(stores.bare.db,
              QStringLiteral("SELECT r.pincer, a.asztal_nev, p.pincer_nev, c.cikkszam_nev, r.db, "
                             "r.ar * r.db FROM rendeles r LEFT JOIN asztal a ON (a.asztal = "
                             "r.asztal) LEFT JOIN pincer p ON (p.pincer = r.pincer) LEFT JOIN "
                             "cikkszam c ON (c.cikkazon = r.cikkazon) WHERE r.datum = ? AND "
                             "r.muszak = 1 AND r.fizetve = 'I' AND r.torolve = 'N' "
                             "ORDER BY r.pincer, r.rendelesazon;"));
    const Side program = [&] {
        QStringList text;
        const double ms =
            timed([&] { text = WaiterDetailListText(stores.program.app, lastDay(), 1); });
        return stores.program.ui.errors() == 0 && !text.isEmpty() ? ms : -1;
    };
    const Side bare = [&] { return timed([&] { rows.run({iso(lastDay())}); }); };
    sideBySide(state, program, bare);
}

// The revenue shares by category of a month (the chart's figures).
void RevenueChartMonth(benchmark::State& state, const BenchSetup& s) {
    ReportStores& stores = storesFor(s);
    Bare rows(stores.bare.db,
              QStringLiteral("SELECT c.kategoria, SUM(s.osszar) FROM (SELECT kulcs, SUM(osszeg) "
                             "AS osszar FROM haviforgalom WHERE szempont = 'C' AND datum BETWEEN ? "
                             "AND ? AND fizetve = 'I' AND torolve = 'N' GROUP BY kulcs) s "
                             "JOIN cikkszam c ON (c.cikkazon = s.kulcs) "
                             "GROUP BY c.kategoria ORDER BY 1;"));
    const Side program = [&] {
        std::vector<RevenueSlice> slices;
        const double ms =
            timed([&] { slices = RevenueByCategory(stores.program.db, monthStart(), monthEnd()); });
        return slices.empty() ? -1 : ms;
    };
    const Side bare = [&] {
        return timed([&] { rows.run({iso(monthStart()), iso(monthStart())}); });
    };
    sideBySide(state, program, bare);
}

// ---- the turnover archive of a day ------------------------------------------

// What the archive window reads for a day: its bills and the lines of the
// first one; with the list, also the bill list it prints on request (no goal
// of its own: the formatting of every bill's line is all it adds).
void ArchiveDay(benchmark::State& state, const BenchSetup& s, bool withList) {
    ReportStores& stores = storesFor(s);
    const QDate day = lastDay();
    Bare bills(stores.bare.db,
               QStringLiteral("SELECT b.rendeles, b.asztal, a.asztal_nev, b.ar FROM "
                              "(SELECT rendeles, asztal, SUM(db * ar) AS ar FROM rendeles "
                              "WHERE datum = ? AND muszak = 1 AND torolve = 'N' "
                              "GROUP BY rendeles, asztal) b "
                              "LEFT JOIN asztal a ON (a.asztal = b.asztal) ORDER BY b.rendeles;"));
    Bare lines(stores.bare.db,
               QStringLiteral("SELECT r.rendelesazon, r.rendeles, c.cikkszam, c.cikkszam_nev, "
                              "r.db, r.ar * r.db, r.torolve FROM rendeles r "
                              "LEFT JOIN cikkszam c ON (c.cikkazon = r.cikkazon) "
                              "WHERE r.datum = ? AND r.muszak = 1 AND r.rendeles = 1 "
                              "ORDER BY r.rendelesazon;"));
    const Side program = [&] {
        AppContext& app = stores.program.app;
        ListRows rows;
        QStringList text;
        const double ms = timed([&] {
            rows = ReadArchiveBills(app.db, day, 1);
            benchmark::DoNotOptimize(ReadArchiveLines(
                app.db, day, 1, rows.value(0, QStringLiteral("rendeles")).toInt()));
            if (withList)
                text = ArchiveListText(app, day, 1, rows);
        });
        const bool done = rows.size() > 0 && (!withList || !text.isEmpty());
        return stores.program.ui.errors() == 0 && done ? ms : -1;
    };
    const Side bare = [&] {
        return timed([&] {
            bills.run({iso(day)});
            lines.run({iso(day)});
        });
    };
    sideBySide(state, program, bare);
}

// ---- computed consumption of the collectors for a month ---------------------

void ConsumptionMonth(benchmark::State& state, const BenchSetup& s) {
    ReportStores& stores = storesFor(s);
    Bare rows(stores.bare.db,
              QStringLiteral("SELECT g.gyujto_kod, g.gyujto_nev, SUM(cg.db * s.db) AS mennyiseg "
                             "FROM (SELECT kulcs, SUM(db) AS db FROM haviforgalom WHERE szempont "
                             "= 'C' AND datum BETWEEN ? AND ? AND torolve = 'N' GROUP BY kulcs) s "
                             "JOIN cikkgyujto cg ON (cg.cikkazon = s.kulcs) "
                             "JOIN gyujto g ON (g.gyujto = cg.gyujto) "
                             "GROUP BY g.gyujto_kod, g.gyujto_nev ORDER BY 1, 2;"));
    const ReportParams period = ReportParams::period(monthStart(), monthEnd());
    const Side program = [&] {
        QStringList text;
        const double ms = timed([&] {
            text =
                CatalogueReportText(stores.program.app, QStringLiteral("qrAlapanyagFogy"), period);
        });
        return stores.program.ui.errors() == 0 && !text.isEmpty() ? ms : -1;
    };
    const Side bare = [&] {
        return timed([&] { rows.run({iso(monthStart()), iso(monthStart())}); });
    };
    sideBySide(state, program, bare);
}

} // namespace

// Each repetition reports the mean of its iterations. A list of under a
// millisecond is called a hundred times per repetition: the mean of ten calls
// (about 16 ms of both sides) moved by a tenth with a single pause of a busy
// host; the year list, near 8 ms, twenty times.
void RegisterReportFlows(const BenchSetup& s) {
    AddFlow(
        s, "item_list_month",
        [](benchmark::State& st, const BenchSetup& b) {
            ItemList(st, b, monthStart(), monthEnd());
        },
        100);
    AddFlow(
        s, "item_list_year",
        [](benchmark::State& st, const BenchSetup& b) { ItemList(st, b, yearStart(), lastDay()); },
        20);
    AddFlow(
        s, "archive_day",
        [](benchmark::State& st, const BenchSetup& b) { ArchiveDay(st, b, false); }, 100);
    AddFlow(
        s, "archive_day_list",
        [](benchmark::State& st, const BenchSetup& b) { ArchiveDay(st, b, true); }, 100);
    AddFlow(s, "consumption_month", ConsumptionMonth, 100);
    AddFlow(s, "waiter_list_month", WaiterListMonth, 100);
    AddFlow(s, "waiter_detail_day", WaiterDetailDay, 20);
    AddFlow(s, "revenue_chart_month", RevenueChartMonth, 100);
}

void ReleaseReportStores() {
    storesByEngine().clear();
}
