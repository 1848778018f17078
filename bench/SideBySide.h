#pragma once

#include "Flows.h"
#include "core/Database.h"

#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// What every flow of the benchmark program shares: the bare statements, the
// timing of one call and the side-by-side loop that reports both means.

// A statement prepared once on the store's connection and run bare: bound
// values in, every row and column read out.
class Bare {
public:
    Bare(Database& db, const QString& sql);
    // Runs and reads every value; returns the number of rows.
    int run(const QVariantList& values = {});
    // Runs and returns the first column of the first row (invalid without rows).
    QVariant first(const QVariantList& values = {});
    // Runs and hands every row to row; returns the number of rows.
    int each(const QVariantList& values, const std::function<void(const QSqlQuery&)>& row);

private:
    void exec(const QVariantList& values);

    QSqlQuery q_;
};

// The time of one call, in milliseconds.
template <typename F> double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// One side of a flow: prepares its store outside the timing, then returns the
// milliseconds of the timed part; a negative value means the flow failed.
using Side = std::function<double()>;

// Runs both sides in every iteration, in alternating order so that neither
// always follows the other on a noisy machine, and reports their mean times
// as the counters program_ms and bare_ms.
void sideBySide(benchmark::State& state, const Side& program, const Side& bare);

// Registers a flow as "<engine>/<name>", timed manually in milliseconds; a
// DbError while its stores are made is reported for that flow and the rest go
// on. iterations 0 lets Google Benchmark choose.
using Flow = std::function<void(benchmark::State&, const BenchSetup&)>;
void AddFlow(const BenchSetup& s, const std::string& name, Flow f, int iterations);
