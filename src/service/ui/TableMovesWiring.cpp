/*
 * Binds three table-move actions of the main window to the panel's current table. Each handler
 * goes through RunOnCurrent. It hides the register groups, runs the move with the current table's
 * number and selected line, and rereads the board. It then selects the table the move reports and
 * gives focus back to the table-name box.
 */
#include "service/ui/TableMovesWiring.h"

#include "core/AppContext.h"
#include "service/Board.h"
#include "service/GuestMoves.h"
#include "service/ui/MainWindow.h"
#include "service/ui/TablePanel.h"

#include <functional>

namespace {

// Runs a move on the current table; the board then shows the table it
// returns (the target), or the same table when it returns -1.
void RunOnCurrent(TablePanel* p, const std::function<int(int asztal, const OrderLine*)>& flow) {
    p->showRegisterGroups(false);
    const BoardTable* table = p->currentTable();
    if (!table)
        return;
    // The number is copied before the move, because refresh() replaces the board's tables and
    // table would no longer point to a current entry.
    const int asztal = table->asztal;
    const int shown = flow(asztal, p->currentLine());
    p->refresh();
    p->selectTable(shown >= 0 ? shown : asztal);
    p->focusTableNameBox();
}

} // namespace

void WireTableMoveActions(Tfrm_Main& w, TablePanel& panel) {
    AppContext& app = w.app();
    TablePanel* p = &panel;
    // app and the panel are captured by reference and pointer, so both must outlive the window's
    // action handlers.
    w.setActionHandler(QStringLiteral("aAtul"), [&app, p] {
        RunOnCurrent(p, [&app](int asztal, const OrderLine* line) {
            // With no order line selected, the move gets 0 as the order.
            return MoveGuests(app, asztal, line ? line->rendeles : 0);
        });
    });
    w.setActionHandler(QStringLiteral("aMegbont"), [&app, p] {
        RunOnCurrent(p, [&app](int asztal, const OrderLine*) { return SplitBill(app, asztal); });
    });
    w.setActionHandler(QStringLiteral("aTobrin"), [&app, p] {
        RunOnCurrent(p, [&app](int asztal, const OrderLine*) {
            SetTableWaiter(app, asztal);
            // Returning -1 keeps the board on the same table.
            return -1;
        });
    });
}
