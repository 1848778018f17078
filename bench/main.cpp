// The benchmark program. Its own options come from the environment:
//   ZO_BENCH_SCALE  size of the generated restaurant (1 = the full history)
//   ZO_BENCH_SEED   seed of the generator
//   ZO_BENCH_DIR    where the generated stores are kept between runs
// and Google Benchmark's options from the command line.
#include "BenchStore.h"
#include "Flows.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    benchmark::Initialize(&argc, argv);

    BenchSize size;
    bool ok = false;
    const double scale = qEnvironmentVariable("ZO_BENCH_SCALE").toDouble(&ok);
    if (ok && scale > 0)
        size.scale = scale;
    const unsigned seed = qEnvironmentVariable("ZO_BENCH_SEED").toUInt(&ok);
    if (ok)
        size.seed = seed;
    QString base = qEnvironmentVariable("ZO_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::temp().filePath(QStringLiteral("zo-bench"));
    QDir().mkpath(base);

    BenchSetup setup;
    setup.engine = QStringLiteral("sqlite");
    try {
        setup.templateFolder = EnsureTemplate(base, size);
        setup.waiterFolder = EnsureWaiterTemplate(base, 50);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    setup.workFolder = QDir(base).filePath(QStringLiteral("work"));
    benchmark::AddCustomContext("zo_scale", QString::number(size.scale).toStdString());
    benchmark::AddCustomContext("zo_seed", std::to_string(size.seed));
    RegisterFlows(setup);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
