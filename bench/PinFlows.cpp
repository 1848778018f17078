// The waiter found by PIN among 50 and among 500: an absolute goal, whatever
// the PIN. The PIN's keyed digest is looked up in its unique index, so the
// first waiter's PIN, the last one's and a PIN nobody has cost the same.
#include "BenchStore.h"
#include "SideBySide.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"
#include "service/WaiterPin.h"

namespace {

struct PinCase {
    std::string flow;
    int waiters;
    QString pin;
    int expected; // -1: nobody has it
};

void FindByPin(benchmark::State& state, const BenchSetup& s, const PinCase& c) {
    const QString folder = c.waiters == 50 ? s.waiterFolder : s.manyWaitersFolder;
    BenchStore programStore(s.engine, folder, QStringLiteral("pin-program"));
    BenchStore bareStore(s.engine, folder, QStringLiteral("pin-bare"));
    // The least a search needs: the store's key (read once), the digest of the
    // PIN and one indexed read.
    const QByteArray key = StorePinKey(bareStore.db);
    Bare lookup(bareStore.db, QStringLiteral("SELECT pincer FROM pincer WHERE pinlenyomat = ?;"));
    const Side program = [&] {
        int found = 0;
        const double ms = timed([&] { found = FindWaiterByPin(programStore.db, c.pin); });
        return found == c.expected ? ms : -1;
    };
    const Side bare = [&] {
        int found = 0;
        const double ms = timed([&] {
            const QVariant v = lookup.first({PinDigest(key, c.pin)});
            found = v.isValid() ? v.toInt() : -1;
        });
        return found == c.expected ? ms : -1;
    };
    sideBySide(state, program, bare);
}

} // namespace

void RegisterPinFlows(const BenchSetup& s) {
    // No waiter of the generated data has a PIN below 1000.
    std::vector<PinCase> cases;
    for (int waiters : {50, 500}) {
        const std::string n = waiters == 50 ? "" : "_500";
        cases.push_back({"waiter_by_pin_first" + n, waiters, BenchWaiterPin(1), 1});
        cases.push_back({"waiter_by_pin_last" + n, waiters, BenchWaiterPin(waiters), waiters});
        cases.push_back({"waiter_by_pin_miss" + n, waiters, QStringLiteral("0999"), -1});
    }
    for (const PinCase& c : cases)
        AddFlow(
            s, c.flow,
            [c](benchmark::State& st, const BenchSetup& setup) { FindByPin(st, setup, c); }, 0);
}
