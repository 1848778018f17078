#pragma once

#include "BenchStore.h"

#include <QString>

// Registers every flow as "<engine>/<flow>". Each iteration runs the program's
// flow through the application object and the bare statements the flow needs
// on another copy of the same store, side by side; the counters program_ms
// and bare_ms hold their mean times, which scripts/bench.sh turns into ratios.
struct BenchSetup {
    BenchEngine engine;
    QString templateFolder;    // the generated restaurant (a folder or a server URI)
    QString waiterFolder;      // 50 waiters for the PIN search
    QString manyWaitersFolder; // 500 waiters for the PIN search
};

void RegisterFlows(const BenchSetup& setup);
// The till's actions as the main window runs them, painted (needs a QApplication).
void RegisterPanelFlows(const BenchSetup& setup);
// The turnover lists, the archive and the consumption report on the history.
void RegisterReportFlows(const BenchSetup& setup);
// Drops the working copies the report flows share; call after the run.
void ReleaseReportStores();
// The waiter found by PIN: the first, the last and nobody's.
void RegisterPinFlows(const BenchSetup& setup);
// The item import of a large price list: all new items, then all updates.
void RegisterImportFlows(const BenchSetup& setup);
// The item picker of the order entry against a bare dialog with a table view.
void RegisterPickerFlows(const BenchSetup& setup);
