#pragma once

#include "service/Settlement.h"

#include <functional>

struct AppContext;
class TablePanel;
class Tfrm_Main;

// Puts the table board and order view into the main window's working area and
// connects them to the clock, the day changes and the actions "Frissítés"
// (F5) and "Mozgás a képernyőn" (F2). Also turns mouse-wheel turns into arrow
// keys for the whole program.
TablePanel* InstallTablePanel(Tfrm_Main& w);
// After a successful start: opens the board, fills the table-name box and
// puts the focus there.
void OpenTablePanel(TablePanel& panel);

// "Új rendelés" (aRendelUj) on the current table: the board read again, the
// order taken, the board and the order view read again with the table kept
// current, a pay-at-once table's settled groups and change shown, the focus
// back in the table-name box.
void EnterOrderOnCurrentTable(AppContext& app, TablePanel& panel);

// "Töröl" (aRendelTorol, Ctrl+Del) on the current line of the order view: the
// storno (DeleteOrderLine), then the panel read again. A line that was not
// stornoed stays selected with the focus in the order view; after a storno
// the focus goes to the table-name box.
void StornoCurrentLine(AppContext& app, TablePanel& panel);

// One way of settling the current table ("Fizet,szabad", "Hitelre",
// "Szobára" …) with the lines the order view shows as the shown bill, with
// the settled bill's groups and the change left on the panel and the board
// read again. A way that asks first (asksFirst) asks over the board and the
// order view read again and the cash-register groups shown; one that asks
// nothing books at once, and the panel is read once, after it.
using SettleFn =
    std::function<SettlementResult(AppContext& app, int asztal, const ShownBill& shown)>;
void SettleCurrentTable(AppContext& app, TablePanel& panel, const SettleFn& settle,
                        bool asksFirst = true);
// "Fizet,szabad" (FreeTable) and "Fizet, asztal még nem szabad" (KeepTable)
// on the current table: SettleCurrentTable with SettleInCash.
void SettleCurrentTableInCash(AppContext& app, TablePanel& panel, CashSettlement how);
