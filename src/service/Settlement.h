#pragma once

#include <QString>
#include <utility>
#include <vector>

struct AppContext;

// How a cash settlement ends for the table.
enum class CashSettlement {
    FreeTable, // "Fizet,szabad": the guests leave
    KeepTable, // "Fizet, asztal még nem szabad": they pay and stay
    AtOnce,    // a pay-at-once table right after its order: no confirmation
};

struct SettlementResult {
    bool settled = false;
    int billNo = -1;
    double total = 0;
    // The settled bill per cash-register group, then "Össz:" (for the grid).
    std::vector<std::pair<QString, double>> groupTotals;
};

// The cash settlement of a table. The questions come first (the confirmation
// with vankerdes, the paying waiter's PIN with pincerbuksza); then one unit of
// work reads the table's open lines once and, from exactly those lines, takes
// the sold quantities off stock, posts the total to the cash register for the
// table's waiter, gives the lines (deleted ones too, by their keys) the day's
// next bill number and marks them paid, and frees the table. A line another
// till adds meanwhile stays open for the next bill; an engine error leaves
// everything as it was. The bill is printed after the commit: a printing
// failure is shown and the settlement stays booked (the reprint remains).
// A table with nothing to bill is still freed: "Nincs nyomtatható tétel.".
SettlementResult SettleInCash(AppContext& app, int asztal,
                              CashSettlement how = CashSettlement::FreeTable);

// "Utolsó lista újranyomtatás": the last bill of this workstation again, by its
// number and without its deleted lines; before the first settlement (since
// the start or the day close) the table's open lines as a pro-forma bill.
// Books nothing.
void ReprintLastBill(AppContext& app, int asztal);

// "Leülnek": the table is marked occupied.
void SeatGuests(AppContext& app, int asztal);
