/*
 * Runs the bare statements and the paired timing that every flow shares. Bare wraps one prepared,
 * forward-only QSqlQuery: exec binds the values by position, and run, each and first read rows and
 * then call finish so the same statement can run again. sideBySide calls both Side callables in
 * each iteration, alternating which goes first, adds each side's milliseconds apart and reports
 * their means. AddFlow registers a flow under the engine's name with manual timing.
 */
#include "SideBySide.h"

#include "core/DbError.h"

#include <QSqlError>
#include <QSqlRecord>

// A statement that does not prepare throws here, before any timing starts.
Bare::Bare(Database& db, const QString& sql) : q_(db.connection()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(sql))
        throw DbError(q_.lastError().text(), sql);
}

void Bare::exec(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        q_.bindValue(i, values[i]);
    if (!q_.exec())
        throw DbError(q_.lastError().text(), q_.lastQuery());
}

int Bare::run(const QVariantList& values) {
    exec(values);
    int rows = 0;
    // Every column of every row is fetched, so the bare time includes reading the values, not only
    // stepping through rows.
    const int columns = q_.record().count();
    while (q_.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q_.value(c));
    }
    q_.finish();
    return rows;
}

int Bare::each(const QVariantList& values, const std::function<void(const QSqlQuery&)>& row) {
    exec(values);
    int rows = 0;
    while (q_.next()) {
        ++rows;
        row(q_);
    }
    q_.finish();
    return rows;
}

QVariant Bare::first(const QVariantList& values) {
    exec(values);
    QVariant v = q_.next() ? q_.value(0) : QVariant();
    q_.finish();
    return v;
}

void sideBySide(benchmark::State& state, const Side& program, const Side& bare) {
    double programMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        // iterations() counts the finished iterations: 0 runs program first, 1 bare first, 2
        // program first again.
        const bool programFirst = state.iterations() % 2 == 0;
        double a = 0;
        double b = 0;
        try {
            a = programFirst ? program() : bare();
            b = programFirst ? bare() : program();
        } catch (const DbError& e) {
            state.SkipWithError(e.message().toStdString().c_str());
            return;
        }
        if (a < 0 || b < 0) {
            state.SkipWithError("the flow showed an error message or did not finish");
            return;
        }
        // a and b are mapped back to their own sides before summing.
        programMs += programFirst ? a : b;
        bareMs += programFirst ? b : a;
        // Manual time is in seconds: 5 ms and 3 ms give 0.008.
        state.SetIterationTime((a + b) / 1000.0);
    }
    state.counters["program_ms"] =
        benchmark::Counter(programMs, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bareMs, benchmark::Counter::kAvgIterations);
}

void AddFlow(const BenchSetup& s, const std::string& name, Flow f, int iterations) {
    const std::string full = s.engine.name.toStdString() + "/" + name;
    auto* b = benchmark::RegisterBenchmark(full.c_str(), [f, s](benchmark::State& st) {
        try {
            f(st, s);
        } catch (const DbError& e) {
            // A store that cannot be made or opened: the flow is reported, the rest go on.
            st.SkipWithError(e.message().toStdString().c_str());
        }
    });
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    if (iterations > 0)
        b->Iterations(iterations);
}
