/*
 * Registers the "aKedvezmeny", "aSzervizdij" and "aCsakEbbol" action handlers on the main window.
 * Each passes a discount call to RunOnCurrent, which supplies the panel's current table and line
 * and redraws the table afterwards.
 */
#include "service/ui/DiscountWiring.h"

#include "core/AppContext.h"
#include "service/Board.h"
#include "service/Discounts.h"
#include "service/ui/MainWindow.h"
#include "service/ui/TablePanel.h"

#include <functional>

namespace {

// Runs a discount flow on the current table and line, then shows the table's
// lines and bill total again.
void RunOnCurrent(TablePanel* p, const std::function<void(int asztal, const OrderLine*)>& flow) {
    p->showRegisterGroups(false);
    const BoardTable* table = p->currentTable();
    if (!table)
        return;
    // The number is copied before the flow and refresh, so the same table can be selected again
    // after the panel reloads.
    const int asztal = table->asztal;
    flow(asztal, p->currentLine());
    p->refresh();
    p->selectTable(asztal);
    p->focusTableNameBox();
}

} // namespace

void WireDiscountActions(Tfrm_Main& w, TablePanel& panel) {
    AppContext& app = w.app();
    TablePanel* p = &panel;
    w.setActionHandler(QStringLiteral("aKedvezmeny"), [&app, p] {
        RunOnCurrent(p, [&app](int asztal, const OrderLine* line) {
            AddBillDiscount(app, asztal, line ? line->rendeles : 0);
        });
    });
    w.setActionHandler(QStringLiteral("aSzervizdij"), [&app, p] {
        RunOnCurrent(p, [&app](int asztal, const OrderLine* line) {
            AddServiceCharge(app, asztal, line ? line->rendeles : 0);
        });
    });
    w.setActionHandler(QStringLiteral("aCsakEbbol"), [&app, p] {
        RunOnCurrent(p, [&app](int asztal, const OrderLine* line) {
            // "Csak ebből" needs a chosen line; without one nothing is added, but the table is
            // still refreshed.
            if (line)
                AddLineDiscount(app, asztal, line->rendelesazon);
        });
    });
}
