// The waiter found by PIN among 50: an absolute goal, whatever the PIN. Every
// stored hash is tried until one matches, so the first waiter's PIN is the
// quickest, and the last waiter's PIN and a PIN nobody has try all 50.
#include "BenchStore.h"
#include "SideBySide.h"
#include "service/WaiterPin.h"

namespace {

constexpr int kPinWaiters = 50;

struct PinCase {
    const char* flow;
    QString pin;
    int expected; // -1: nobody has it
};

void FindByPin(benchmark::State& state, const BenchSetup& s, const PinCase& c) {
    BenchStore programStore(s.engine, s.waiterFolder, QStringLiteral("pin-program"));
    BenchStore bareStore(s.engine, s.waiterFolder, QStringLiteral("pin-bare"));
    // The bare side only reads the hashes the search compares with.
    Bare hashes(bareStore.db, QStringLiteral("SELECT pincer, pin FROM pincer "
                                             "WHERE pin IS NOT NULL ORDER BY pincer;"));
    const Side program = [&] {
        int found = 0;
        const double ms = timed([&] { found = FindWaiterByPin(programStore.db, c.pin); });
        return found == c.expected ? ms : -1;
    };
    const Side bare = [&] { return timed([&] { hashes.run(); }); };
    sideBySide(state, program, bare);
}

} // namespace

void RegisterPinFlows(const BenchSetup& s) {
    // No waiter of the generated data has a PIN below 1000.
    const PinCase cases[] = {
        {"waiter_by_pin_first", BenchWaiterPin(1), 1},
        {"waiter_by_pin_last", BenchWaiterPin(kPinWaiters), kPinWaiters},
        {"waiter_by_pin_miss", QStringLiteral("0999"), -1},
    };
    for (const PinCase& c : cases)
        AddFlow(
            s, c.flow,
            [c](benchmark::State& st, const BenchSetup& setup) { FindByPin(st, setup, c); }, 0);
}
