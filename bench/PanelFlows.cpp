// The board and the order view refreshed by the real panel of the main window
// (run offscreen): the busy day's 100 tables, 2,000 open and 50,000 paid
// lines, the first table current. The bare side runs the statements one
// refresh needs once each: the board, the current table's open lines and its
// bill total. Painting is left to the event loop in the program and is not
// timed.
#include "BenchStore.h"
#include "Flows.h"
#include "SideBySide.h"
#include "service/Board.h"
#include "service/ui/TablePanel.h"

#include <QCoreApplication>
#include <QTableView>

namespace {

void BoardRefresh(benchmark::State& state, const BenchSetup& s) {
    const int t = 1;
    BenchStore programStore(s.engine, s.templateFolder, QStringLiteral("panel-program"));
    BenchStore bareStore(s.engine, s.templateFolder, QStringLiteral("panel-bare"));
    Database& db = bareStore.db;
    Bare board(db, BareBoardSql());
    Bare lines(db, BareOrderLinesSql());
    Bare total(db, QStringLiteral("SELECT SUM(ar * db) FROM rendelma WHERE torolve = 'N' AND "
                                  "rendeles = 0 AND asztal = ?;"));

    TablePanel panel(programStore.app);
    panel.resize(1024, 700);
    panel.show();
    panel.refresh();
    panel.fillTableNames();
    if (!panel.selectTable(t))
        throw DbError(QStringLiteral("Az asztal nincs a táblán."));
    QCoreApplication::processEvents();

    const Side program = [&] {
        const double ms = timed([&] { panel.refresh(); });
        // The paint the refresh asked for, outside the timing.
        QCoreApplication::processEvents();
        const bool shown = panel.orderView()->model()->rowCount() > 0 && panel.currentTable() &&
                           panel.currentTable()->asztal == t;
        return shown && programStore.ui.errors() == 0 ? ms : -1;
    };
    const Side bare = [&] {
        return timed([&] {
            board.run();
            lines.run({t});
            total.run({t});
        });
    };
    sideBySide(state, program, bare);
}

} // namespace

void RegisterPanelFlows(const BenchSetup& s) {
    AddFlow(s, "board_refresh", BoardRefresh, 0);
}
