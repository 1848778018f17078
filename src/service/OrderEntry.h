#pragma once

#include "service/Board.h"

#include <QString>
#include <QTime>
#include <functional>
#include <optional>

struct AppContext;

// The steps of order entry that other parts of the program provide.
struct OrderEntrySteps {
    // The immediate cash settlement of a table marked "mostfizet", entered at
    // its PIN step (no confirmation, no cash-register groups). Left empty, a
    // pay-at-once table is settled by hand.
    std::function<void(AppContext& app, int asztal)> settleInCash;
    // Called after each line of an entry run is stored, with the line as the
    // order view reads it, so the order view and its total show it before
    // the next item is asked.
    std::function<void(AppContext& app, int asztal, const std::vector<OrderLine>& lines)>
        lineEntered;
    // The table's board row as the caller has just read it (its waiter and
    // flags); left empty, the table is read here.
    std::optional<BoardTable> table;
};

// The prompt of the quantity dialog: the picked item's name on a line of its
// own above "Add meg a mennyiséget", so the waiter sees what the number is for.
QString QuantityPrompt(const QString& itemName);

// The remark as an order line keeps it: cut to its column width.
QString OrderLineRemark(const QString& remark);
// Appends one open order line of the business day and shift (bill 0, not
// printed, not deleted, recorded at the given time) inside the caller's unit
// of work and returns its key; the remark is cut to its column width. The
// caller logs the change.
int WriteOrderLine(AppContext& app, int asztal, int pincer, int cikkazon, int db, double ar,
                   const QString& remark, const QTime& recorded);
// WriteOrderLine in a unit of its own, with the change logged.
void InsertOrderLine(AppContext& app, int asztal, int pincer, int cikkazon, int db, double ar,
                     const QString& remark);

// "Új rendelés" for the table: chooses the waiter (by PIN, from the waiter
// list or the table's own), marks the table occupied and records one order
// line per picked item until a dialog is cancelled; then runs the kitchen
// tickets once and, for a pay-at-once table, the cash settlement. Refused
// silently while the lines are locked or no day is open. Returns the number
// of lines recorded.
int EnterOrder(AppContext& app, int asztal, const OrderEntrySteps& steps = {});

// "Töröl": after the storno password and a storno reason, marks the order
// line deleted. A line that another till settled or deleted meanwhile is left
// as it is and the waiter is told so. Refused silently while the lines are
// locked. True when the line was deleted.
bool DeleteOrderLine(AppContext& app, int rendelesazon);
