// The turnover lists on a long history: a busy restaurant's two years in
// rendeles (about 2,000 lines a day). Each list is measured beside the bare
// statement it needs over the same period, in the same run; the ratio shows
// what the list adds, and a list that scanned the whole history instead of
// using the date index would stand out by orders of magnitude.
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "dbmaint/TerminalDialogs.h"
#include "reports/RevenueShare.h"
#include "reports/TurnoverArchive.h"
#include "reports/TurnoverLists.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 730 days of 2,000 lines each make 1,460,000 rendeles lines, 40 of them per day marked deleted.
constexpr int kDays = 730;
constexpr int kLinesPerDay = 2000;
const QDate kFirstDay(2009, 1, 1);

// A data folder in a temporary directory, filled once with the generated history; the directory
// goes away with dir when the object is destroyed.
struct History {
    QTemporaryDir dir;
    Database db;
    QString out, err;
    // The dialogs write into out and err, so any message stays in memory rather than reaching a
    // terminal.
    QTextStream outStream{&out}, errStream{&err};
    TerminalDialogs ui{outStream, errStream};
    std::unique_ptr<AppContext> app;

    History() {
        const QString folder = dir.filePath(QStringLiteral("Data"));
        CreateDataFolder(folder);
        OpenDataFolder(db, folder);
        app = std::make_unique<AppContext>(db, ui);
        // The clock is fixed at 18:05 on kFirstDay plus 730 days, the day after the last generated
        // day.
        app->clock.setFixed(QDateTime(kFirstDay.addDays(kDays), QTime(18, 5)));
        ExecSql(db, QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Anna'), "
                                   "(2, 'Béla'), (3, 'Cili'), (4, 'Dani');"));
        // Forty items: item i costs 100 * i and falls in category K(i % 6), so item 6 is in K0 and
        // item 40 in K4.
        for (int i = 1; i <= 40; ++i)
            ExecSql(db,
                    QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                   "kategoria, torolve) VALUES (?, ?, ?, ?, ?, 'N');"),
                    {i, QString::number(100 + i), QStringLiteral("Cikk %1").arg(i), 100 * i,
                     QStringLiteral("K%1").arg(i % 6)});
        // Rows go in by the hundred, one unit of work per day.
        for (int d = 0; d < kDays; ++d) {
            // Each day's twenty inserts of 100 rows commit together in one unit of work.
            UnitOfWork uow(db);
            const QString day = kFirstDay.addDays(d).toString(Qt::ISODate);
            for (int start = 0; start < kLinesPerDay; start += 100) {
                QStringList values;
                // Each field cycles with i; for i = 7 the line has muszak 2, asztal 8, pincer 2,
                // rendeles 1, cikkazon 8, db 2, ar 500, paid and printed. rendeles = i / 4 puts
                // four lines on each bill number from 0 to 499, and lines with i % 50 == 0 (0, 50,
                // ..., 1950) are deleted.
                for (int i = start; i < start + 100; ++i)
                    values << QStringLiteral("('%1', %2, %3, %4, %5, %6, %7, 500, 'I', 'I', '%8')")
                                  .arg(day)
                                  .arg(1 + i % 2)
                                  .arg(1 + i % 30)
                                  .arg(i % 5)
                                  .arg(i / 4)
                                  .arg(1 + i % 40)
                                  .arg(1 + i % 3)
                                  .arg(i % 50 == 0 ? QLatin1Char('I') : QLatin1Char('N'));
                ExecSql(db, QStringLiteral("INSERT INTO rendeles (datum, muszak, asztal, pincer, "
                                           "rendeles, cikkazon, db, ar, fizetve, nyomtatva, "
                                           "torolve) VALUES ") +
                                values.join(QLatin1Char(',')) + QLatin1Char(';'));
            }
            uow.commit();
        }
    }
};

// Built on first use; main calls it before the benchmarks run, so the fill is timed in none of
// them.
History& TheHistory() {
    static History h;
    return h;
}

// The last generated day and the six days before it.
const QDate kWeekEnd = kFirstDay.addDays(kDays - 1);
const QDate kWeekStart = kWeekEnd.addDays(-6);

void BareWeekByWaiter(benchmark::State& state) {
    Database& db = TheHistory().db;
    for (auto _ : state) {
        // Baseline for WeekListByWaiter: the paid, not deleted lines of the week summed per pincer
        // straight from rendeles.
        QSqlQuery q = db.exec(QStringLiteral("SELECT pincer, SUM(db*ar) FROM rendeles WHERE "
                                             "datum>=? AND datum<=? AND fizetve='I' AND "
                                             "torolve='N' GROUP BY pincer;"),
                              {kWeekStart, kWeekEnd});
        while (q.next())
            benchmark::DoNotOptimize(q.value(1));
    }
}
BENCHMARK(BareWeekByWaiter)->Unit(benchmark::kMillisecond);

void WeekListByWaiter(benchmark::State& state) {
    AppContext& app = *TheHistory().app;
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodListText(app, PeriodList::ByWaiter, kWeekStart, kWeekEnd));
}
BENCHMARK(WeekListByWaiter)->Unit(benchmark::kMillisecond);

void WeekListByItem(benchmark::State& state) {
    AppContext& app = *TheHistory().app;
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodListText(app, PeriodList::ByItem, kWeekStart, kWeekEnd));
}
BENCHMARK(WeekListByItem)->Unit(benchmark::kMillisecond);

void BareDayLines(benchmark::State& state) {
    Database& db = TheHistory().db;
    for (auto _ : state) {
        // Baseline for the day's archive: the not deleted lines of shift 1 on kWeekEnd summed per
        // bill, paid or not.
        QSqlQuery q = db.exec(QStringLiteral("SELECT rendeles, SUM(db*ar) FROM rendeles WHERE "
                                             "datum=? AND muszak=1 AND torolve='N' GROUP BY "
                                             "rendeles;"),
                              {kWeekEnd});
        while (q.next())
            benchmark::DoNotOptimize(q.value(1));
    }
}
BENCHMARK(BareDayLines)->Unit(benchmark::kMillisecond);

void ArchiveBillsOfADay(benchmark::State& state) {
    Database& db = TheHistory().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadList(db, ArchiveBillsQuery(kWeekEnd, 1)));
}
BENCHMARK(ArchiveBillsOfADay)->Unit(benchmark::kMillisecond);

// Same day, kWeekEnd, and shift 1 as BareDayLines, but producing the full detail list text.
void WaiterDetailOfADay(benchmark::State& state) {
    AppContext& app = *TheHistory().app;
    for (auto _ : state)
        benchmark::DoNotOptimize(WaiterDetailListText(app, kWeekEnd, 1));
}
BENCHMARK(WaiterDetailOfADay)->Unit(benchmark::kMillisecond);

// The month runs from one month before kWeekEnd through kWeekEnd.
void RevenueChartOfAMonth(benchmark::State& state) {
    Database& db = TheHistory().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(RevenueByCategory(db, kWeekEnd.addMonths(-1), kWeekEnd));
}
BENCHMARK(RevenueChartOfAMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The application object exists before TheHistory opens the database.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheHistory();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
