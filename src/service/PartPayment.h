#pragma once

#include "core/Dialogs.h"
#include "service/Settlement.h"

#include <vector>

struct AppContext;
class Database;

// "Részfizetés": some of the guests of a table pay what they had, the rest
// stays open on the table.

// The table's open lines for the part-payment window, as the order view
// shows them (key, code, name, quantity, price), nothing typed yet.
std::vector<SplitLine> PartPaymentLines(Database& db, int asztal);

// The sum of the pieces typed at their prices, in whole forints; a line with
// more pieces than its quantity (or of the other sign) makes it nullopt.
std::optional<Forint> PartTotal(const std::vector<SplitLine>& lines);

// The questions of "Fizet" (the lines locked, an open day, the paying waiter's
// PIN with pincerbuksza), then the part-payment window over the table's open
// lines; a selection with too many pieces is shown and the window opens again
// with it, nothing selected or a cancel stops. Then the payment window with
// the part's total, and SettleTableWithTenders over the selected pieces and
// the lines the window showed: the part gets its own bill number, a line paid
// in part is split in the same unit of work, and the table keeps the rest.
// A selection of every line whole settles the table as "Fizetés" does.
SettlementResult PayPartOfTable(AppContext& app, int asztal);
