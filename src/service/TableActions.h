#pragma once

// What a waiter does at a table, as data in and a result out: send a draft
// of order lines, storno a line, move the guests, print the guest bill and
// settle in cash. The till's windows ask their questions and then call these
// same functions; a waiter's phone sends the answers with its request.
//
// An operation id (1..kClientOpIdWidth characters) made by a device is
// applied once: the booking and its result are stored in the same unit of
// work, and the same id again returns the first result and books nothing.
// An empty id (the till) remembers nothing. A refused operation books
// nothing and is not remembered, so the device may correct it and send it
// again under the same id.

#include "service/Board.h"
#include "service/Settlement.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct AppContext;
struct KitchenRun;

// Why an operation was refused.
enum class ActionRefusal {
    None,
    BadInput,  // a value the operation cannot take (the message names it)
    NotFound,  // no such table or line
    Forbidden, // a wrong password, or not allowed here
    Conflict,  // no open day, the line changed meanwhile, the store refused
};

// What became of the prints of an operation (the booking stands either way).
struct PrintReport {
    bool ok = true;
    QString message; // Hungarian, when not ok
    // The print itself has told the user why (through the dialogs).
    bool told = false;
};

struct TableActionResult {
    bool ok = false;
    ActionRefusal refusal = ActionRefusal::None;
    QString message;       // the Hungarian refusal when !ok
    bool repeated = false; // the id was applied before: its first result, nothing booked now
    qint64 seq = 0;        // the change-log sequence after the operation
    QList<int> lines;      // a send: the new order lines (rendelesazon)
    // A send: the new lines as the order view reads them back (not kept for
    // a repeated id).
    std::vector<OrderLine> written;
    qint64 run = 0;  // a send: the kitchen run taken (0: nothing for the kitchen)
    int target = 0;  // a move: the table the guests moved to
    int billNo = -1; // a settlement: the bill number (-1: nothing billed), total, change
    double total = 0;
    std::optional<double> change;
    PrintReport print;
};

// ---- Sending an order --------------------------------------------------------

inline constexpr int kMaxDraftLines = 100;

// One new line as the waiter typed it. price is used only for an item whose
// price is typed at every order (kellar), and is required for it; every other
// item gets its list price.
struct DraftLine {
    int item = 0;
    double qty = 1;
    QString remark;
    std::optional<double> price;
};

struct OrderDraft {
    int table = 0;
    int waiter = 0; // the waiter of the new lines
    std::vector<DraftLine> lines;
    QString opId;
};

// The till's way of entering: one unit of work that checks the draft as
// BookOrderDraft does and writes its lines (the table marked occupied), but
// takes no kitchen run and stores no id; the till records each picked item at
// once and sends the table's new lines together when the waiter is done.
TableActionResult RecordOrderLines(AppContext& app, const OrderDraft& draft);

// One unit of work on the open business day and shift of app.state: the
// table marked occupied, the lines written (as InsertOrderLine writes them),
// the table's unsent lines taken into a kitchen run (run receives it; runId 0
// when nothing is left to print) and the id stored with the result. A run
// that needs no paper ticket (only screens, or no printer) is finished in the
// same unit of work: its lines are sent when the booking commits.
// Refused, with nothing booked: an empty draft or more than kMaxDraftLines
// lines, an unknown or deleted item, a quantity or price outside the till's
// limits, a missing price for an item that asks it (BadInput); an unknown
// table (NotFound); no open day (Conflict). Throws DbError.
TableActionResult BookOrderDraft(AppContext& app, const OrderDraft& draft, KitchenRun& run);

// BookOrderDraft once per request id: a repeat gets the first result and no
// run. run is what is left to print (runId 0: nothing). Engine errors come
// back as a Conflict.
TableActionResult BookOrderDraftOnce(AppContext& app, const OrderDraft& draft, KitchenRun& run);
// After BookOrderDraftOnce: the run's tickets printed and its stations told
// (SendKitchenRun), the outcome put in r.print and kept with the request id
// for a repeat. Runs on any connection to the store, apart from the booking.
void PrintBookedRun(AppContext& app, const OrderDraft& draft, const KitchenRun& run,
                    TableActionResult& r);

// BookOrderDraftOnce, then PrintBookedRun. A ticket that did not print leaves its lines unsent for
// the next send and is reported in print; the booking stands. Engine errors
// come back as a Conflict. booked, when given, hears the booked result
// before the tickets print (a repeat's result too).
TableActionResult SendOrderDraft(AppContext& app, const OrderDraft& draft,
                                 const std::function<void(const TableActionResult&)>& booked = {});

// ---- Storno ------------------------------------------------------------------

// Whether a storno asks a password: only when one is set.
bool StornoNeedsPassword(const AppContext& app);
// The typed password against the stored storno password (none set: only an
// empty entry passes).
bool StornoPasswordAccepted(const AppContext& app, const QString& typed);

struct StornoRequest {
    int line = 0;  // rendelesazon
    int table = 0; // the table the device shows the line on; 0: any
    QString password;
    int reason = 0; // storno
    QString opId;
};

// The password checked (Forbidden "Nem megfelelő jelszó") and the reason
// (BadInput when there is no such storno reason), then ApplyStorno.
TableActionResult StornoOrderLine(AppContext& app, const StornoRequest& request);
// StornoOrderLine for a caller that has checked the password itself (under
// a throttle of its own): the reason checked, then ApplyStorno.
TableActionResult StornoOrderLineOfAcceptedPassword(AppContext& app, const StornoRequest& request);
// The storno itself, for a caller that has checked the password and picked
// the reason from the list: the line must be an open line of the table
// (NotFound otherwise; Conflict when it was settled or deleted meanwhile). In
// one unit of work the line is marked deleted with the reason, the kitchen
// told of a line it has, and the id stored; then the "STORNÓ" ticket prints
// when the kitchen had the line.
TableActionResult ApplyStorno(AppContext& app, const StornoRequest& request);

// ---- Moves -------------------------------------------------------------------

// "Vendég átül": every line of the table with the bill number rendeles (0:
// the open bill), deleted ones included, moves to the target; the source is
// freed and the target marked occupied, in one unit of work with the id.
// Refused: an unknown table or target (NotFound), no open day (Conflict).
TableActionResult MoveGuestsTo(AppContext& app, int from, int to, int rendeles,
                               const QString& opId);

// ---- The guest bill and the settlement ---------------------------------------

// "Számla előnézet": the table's open lines as a pro-forma bill on printer 1;
// books nothing. Not ok with "Nincs nyomtatható tétel." when there is none.
PrintReport PrintProForma(AppContext& app, int table);

struct CashSettleRequest {
    int table = 0;
    int payer = -1; // the paying waiter with pincerbuksza; -1 without
    // What the guest handed over: less than the bill is refused (BadInput);
    // the change to give back comes in the result.
    std::optional<double> received;
    CashSettlement how = CashSettlement::FreeTable;
    QString opId;
    // What the device showed the waiter: the settlement books exactly these
    // lines, and the change is given from this total.
    ShownBill shown;
};

// The cash settlement after its questions (SettleTable with the cash
// register post), with the id stored in the settlement's unit of work.
// Refused: an unknown table (NotFound), no open day, an engine error or open
// lines that are not the shown ones (Conflict, BillChangedMessage). The bill
// prints after the commit; print reports it.
TableActionResult SettleTableInCash(AppContext& app, const CashSettleRequest& request);
