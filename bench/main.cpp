// The benchmark program. Its own options come from the environment:
//   ZO_BENCH_SCALE  size of the generated restaurant (1 = the full history)
//   ZO_BENCH_SEED   seed of the generator
//   ZO_BENCH_KITCHEN finished kitchen lines in the history (default: a busy
//                   kitchen's year, 365,000 at scale 1, shrunk with the scale)
//   ZO_BENCH_DIR    where the generated stores are kept between runs
//   ZO_TEST_PG_URI  a PostgreSQL server to measure on as well (its maintenance
//                   database; the generated databases are kept there too)
// and Google Benchmark's options from the command line.
#include "BenchStore.h"
#include "Flows.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    // Widgets for the real panel; scripts/bench.sh runs it offscreen.
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    benchmark::Initialize(&argc, argv);

    const BenchSize size = BenchSizeFromEnvironment();
    const QString base = BenchDataFolder();

    // SQLite always; PostgreSQL too when the test server is named.
    std::vector<BenchEngine> engines = {{QStringLiteral("sqlite"), base, {}}};
    const QString pg = qEnvironmentVariable("ZO_TEST_PG_URI");
    if (!pg.isEmpty())
        engines.push_back({QStringLiteral("pg"), base, pg});
    std::vector<BenchSetup> setups;
    try {
        for (const BenchEngine& engine : engines) {
            BenchSetup setup;
            setup.engine = engine;
            setup.templateFolder = EnsureTemplate(engine, size);
            setup.waiterFolder = EnsureWaiterTemplate(engine, 50);
            setup.manyWaitersFolder = EnsureWaiterTemplate(engine, 500);
            setups.push_back(setup);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    benchmark::AddCustomContext("zo_scale", QString::number(size.scale).toStdString());
    benchmark::AddCustomContext("zo_seed", std::to_string(size.seed));
    benchmark::AddCustomContext("zo_kitchen", std::to_string(size.kitchenLines()));
    for (const BenchSetup& setup : setups) {
        RegisterPinFlows(setup);
        RegisterFlows(setup);
        RegisterPanelFlows(setup);
        RegisterReportFlows(setup);
        RegisterImportFlows(setup);
        RegisterPickerFlows(setup);
    }
    benchmark::RunSpecifiedBenchmarks();
    ReleaseReportStores();
    benchmark::Shutdown();
    return 0;
}
